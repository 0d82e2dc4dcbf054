// What a Windows user reads: the message boxes of the Windows build, taken
// from Wine's relay trace of MessageBoxW (caption, text, style) in runs without
// a display, where a box returns at once and a question's answer is No. Also
// what only Windows does: a photo another process holds without sharing, and
// paths longer than 259 characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pdfreader/reader.h"
#include "platform/platform.h"
#include "platform/replace_question.h"
#include "platform/string_list.h"
#include "tests/e2e/photo_pdf_objects.h"
#include "tests/support/files.h"
#include "tests/support/hostile_jpeg.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine.h"

namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(SUITE_SOURCE_DIR) + "/samples/";
constexpr unsigned kErrorStyle = 0;           // MB_OK
constexpr unsigned kQuestionStyle = 0x134;    // MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2

std::string describe(const std::vector<MessageBoxCall>& boxes) {
    std::string out;
    for (const MessageBoxCall& box : boxes)
        out += "\n  [" + box.caption + "] \"" + box.text + "\" style " + std::to_string(box.style);
    return boxes.empty() ? "no box" : out;
}

struct ErrorBoxCase {
    const char* program;
    const char* caption;
    const char* argument;      // below the test's folder
    void (*make_input)(const std::string& path);
    const char* reason;        // the same words on both systems
    const char* shown = nullptr;  // what the message names, below the folder, when not the argument
};

const JpegOptions kColour{};

void nothing(const std::string&) {}
void empty_folder(const std::string& path) { fs::create_directories(path); }
void empty_file(const std::string& path) { ASSERT_TRUE(write_file(path, "")); }
void a_note(const std::string& path) { ASSERT_TRUE(write_file(path, "This is a note, not a photograph.\n")); }
void grey_photo(const std::string& path) { fs::copy_file(kSamples + "grey.jpg", path); }
void a_document(const std::string& path) { ASSERT_TRUE(write_file(path, "%PDF-1.3\n")); }
// A frame header of 0 lines: a JPEG, but not one PDF can carry.
void flat_photo(const std::string& path) {
    ASSERT_TRUE(write_file(path, photo_pdf::with_zero_dimension(make_jpeg(kColour), false)));
}
// A photo whose document cannot be written: a folder has the document's name.
void blocked_photo(const std::string& path) {
    ASSERT_TRUE(write_jpeg(path, kColour));
    fs::create_directory(fs::path(path).replace_extension(".pdf"));
}
// A document of combine's whose folder is there already.
void document_and_its_folder(const std::string& path) {
    const std::string folder = fs::path(path).replace_extension("").string();
    fs::create_directory(folder);
    fs::copy_file(kSamples + "colour.jpg", folder + "/colour.jpg");
    ASSERT_EQ(0, run_command({suite_program("combine"), folder}).exit_code);
    ASSERT_TRUE(file_exists(path));
}
// One photo more than a document takes.
void too_many_photos(const std::string& path) {
    fs::create_directory(path);
    JpegOptions tiny;
    tiny.width = tiny.height = 8;
    const std::string photo = make_jpeg(tiny);
    for (int i = 0; i < 301; ++i) ASSERT_TRUE(write_file(path + "/" + std::to_string(1000 + i) + ".jpg", photo));
}

// A folder beside a photo that declares 20000 x 20000 pixels over 600 bytes of
// data: the sheet is made, the photo's cell is empty and the photo named.
void undrawable_photo(const std::string& path) {
    fs::create_directory(path);
    ASSERT_TRUE(write_jpeg(path + "/a.jpg", kColour));
    HostileJpeg vast;
    vast.width = 20000;
    vast.height = 20000;
    vast.data_bytes = 600;
    ASSERT_TRUE(write_file(path + "/b.jpg", hostile_jpeg(vast)));
}

class WindowsErrorBox : public ::testing::TestWithParam<ErrorBoxCase> {};

// Each reason each program can meet: one box, its caption, the argument as
// the user gave it (or the folder in the way) and, on the next line, why; OK
// only. The Linux build prints the same caption, argument and reason on one
// line. Reasons that need a held file, a long path or a full disk have tests
// of their own.
TEST_P(WindowsErrorBox, NamesTheArgumentAndTheReasonUnderTheProgramsCaption) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    const ErrorBoxCase& c = GetParam();
    TempDir work;
    const std::string input = work / c.argument;
    c.make_input(input);
    const std::string shown = c.shown ? work / c.shown : input;

    RunResult run;
    const std::vector<MessageBoxCall> boxes = run_windows_boxes({c.program, windows_path(input)}, &run);
    EXPECT_EQ(1, run.exit_code);
    ASSERT_EQ(1u, boxes.size()) << "expected one box, got" << describe(boxes);
    EXPECT_EQ(c.caption, boxes[0].caption);
    EXPECT_EQ(windows_path(shown) + "\n" + c.reason, boxes[0].text);
    EXPECT_EQ(kErrorStyle, boxes[0].style);

    const RunResult on_linux = run_command({suite_program(c.program), input});
    EXPECT_EQ(std::vector<std::string>{std::string(c.caption) + ": " + shown + ": " + c.reason}, error_lines(on_linux));
}

constexpr const char* kMissing = "does not exist";
constexpr const char* kUnreadable = "cannot be read (no rights, or in use)";
constexpr const char* kNotJpeg = "not a JPEG photograph";
constexpr const char* kNotCarried = "a JPEG that PDF cannot carry";
constexpr const char* kUnwritable = "cannot be written (no rights, or read-only)";
constexpr const char* kNotOurs = "not a document of this suite";
constexpr const char* kNoPhotos = "no photographs in the folder";
constexpr const char* kTooMany = "more than 300 photographs, the first 300 by name taken";

INSTANTIATE_TEST_SUITE_P(
    EveryReason, WindowsErrorBox,
    ::testing::Values(
        ErrorBoxCase{"folio", "Folio Error", "missing.jpg", nothing, kMissing},
        ErrorBoxCase{"folio", "Folio Error", "note.jpg", a_note, kNotJpeg},
        ErrorBoxCase{"folio", "Folio Error", "flat.jpg", flat_photo, kNotCarried},
        ErrorBoxCase{"folio", "Folio Error", "folder.jpg", empty_folder, kUnreadable},
        ErrorBoxCase{"folio", "Folio Error", "blocked.jpg", blocked_photo, kUnwritable},
        ErrorBoxCase{"sepia", "Sepia Error", "grey.jpg", grey_photo, "not a colour photograph"},
        ErrorBoxCase{"sepia", "Sepia Error", "missing.jpg", nothing, kMissing},
        ErrorBoxCase{"sepia", "Sepia Error", "note.jpg", a_note, kNotJpeg},
        ErrorBoxCase{"sepia", "Sepia Error", "flat.jpg", flat_photo, kNotCarried},
        ErrorBoxCase{"sepia", "Sepia Error", "blocked.jpg", blocked_photo, kUnwritable},
        ErrorBoxCase{"combine", "Combine Error", "空のフォルダ", empty_folder, kNoPhotos},
        ErrorBoxCase{"combine", "Combine Error", "other.pdf", a_document, kNotOurs},
        ErrorBoxCase{"combine", "Combine Error", "missing.pdf", nothing, kMissing},
        ErrorBoxCase{"combine", "Combine Error", "album.pdf", document_and_its_folder, "the folder already exists",
                     "album"},
        ErrorBoxCase{"combine", "Combine Error", "many", too_many_photos, kTooMany},
        ErrorBoxCase{"veil", "Veil Error", "empty.txt", empty_file, "empty, or too large to hide in one document"},
        ErrorBoxCase{"veil", "Veil Error", "missing.txt", nothing, kMissing},
        ErrorBoxCase{"veil", "Veil Error", "other.pdf", a_document, kNotOurs},
        ErrorBoxCase{"dozen", "Dozen Error", "face.png", a_note, kNotJpeg},
        ErrorBoxCase{"dozen", "Dozen Error", "missing.jpg", nothing, kMissing},
        ErrorBoxCase{"dozen", "Dozen Error", "flat.jpg", flat_photo, kNotCarried},
        ErrorBoxCase{"dozen", "Dozen Error", "blocked.jpg", blocked_photo, kUnwritable},
        ErrorBoxCase{"index", "Index Error", "no photos", empty_folder, kNoPhotos},
        ErrorBoxCase{"index", "Index Error", "many", too_many_photos, kTooMany},
        ErrorBoxCase{"index", "Index Error", "sheet", undrawable_photo,
                     "cannot be drawn (its picture data are missing or damaged)", "sheet/b.jpg"},
        ErrorBoxCase{"circle", "Circle Error", "chart.pdf", a_document, "not a chart's data"},
        ErrorBoxCase{"circle", "Circle Error", "missing.txt", nothing, kMissing},
        // A folder's name mistyped: neither passes it over in silence.
        ErrorBoxCase{"combine", "Combine Error", "holidya", nothing, kMissing},
        ErrorBoxCase{"index", "Index Error", "holidya", nothing, kMissing}),
    [](const ::testing::TestParamInfo<ErrorBoxCase>& info) {
        return std::string(info.param.program) + "_" + std::to_string(info.index);
    });

// sepia beside a data folder without its mask: each photo fails, saying so,
// before anything is written.
TEST(WindowsErrorBox, SepiaWithoutItsMaskSaysTheDataFolderLacksIt) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    fs::create_directories(work / "program/data");
    const std::string program = work / "program/sepia.exe";
    fs::copy_file(windows_program("sepia"), program);
    fs::copy_file(fs::path(windows_program("sepia")).parent_path() / "data/sepia.icc", work / "program/data/sepia.icc");
    ASSERT_TRUE(write_jpeg(work / "a.jpg", kColour));

    RunResult run;
    const std::vector<MessageBoxCall> boxes = run_windows_boxes({program, windows_path(work / "a.jpg")}, &run);
    EXPECT_EQ(1, run.exit_code);
    ASSERT_EQ(1u, boxes.size()) << "expected one box, got" << describe(boxes);
    EXPECT_EQ("Sepia Error", boxes[0].caption);
    EXPECT_EQ(windows_path(work / "a.jpg") + "\nthe data folder lacks data\\mask.jpg", boxes[0].text);
    EXPECT_FALSE(file_exists(work / "a.pdf"));
}

// --help and -h answer in one box in the Windows program's own words: what to
// drop on it, where the results go, and the caption its failures show under;
// nothing of the terminal's text. A double-click, which starts a program with
// no files, shows the same box. The box shows the program's help string, as
// its STRINGTABLE holds it (Wine's trace cuts a long text short), in paragraphs
// that the box wraps itself.
TEST(WindowsHelp, AnswersInOneBoxInWindowsWords) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    if (!file_exists(windows_program("layer_probe"))) GTEST_SKIP() << "no layer_probe.exe in the Windows build";
    constexpr unsigned kHelpStyle = 0x40;  // MB_OK | MB_ICONINFORMATION
    const char* const kTerminalWords[] = {"standard error", "exit status", "./--help", "(1)", "usage:", "--version"};
    const std::pair<const char*, const char*> kPrograms[] = {
        {"folio", "Folio Error"}, {"sepia", "Sepia Error"}, {"combine", "Combine Error"}, {"veil", "Veil Error"},
        {"dozen", "Dozen Error"}, {"index", "Index Error"}, {"circle", "Circle Error"}};
    for (const auto& [program, caption] : kPrograms) {
        SCOPED_TRACE(program);
        const RunResult probe = run_windows({"layer_probe", "string", windows_path(windows_program(program)),
                                             std::to_string(IDS_HELP_BOX)});
        ASSERT_EQ(0, probe.exit_code) << "no help string in the STRINGTABLE";
        const std::string help = probe.out;
        std::string lower = help;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* words : kTerminalWords) EXPECT_EQ(std::string::npos, lower.find(words)) << words << " in:\n" << help;
        EXPECT_NE(std::string::npos, help.find(std::string("box titled ") + caption)) << help;
        EXPECT_NE(std::string::npos, help.find(std::string("Drop "))) << help;
        EXPECT_NE(std::string::npos, help.find(std::string(program) + ".exe")) << help;
        EXPECT_EQ(2 * count_occurrences(help, "\n\n"), count_occurrences(help, "\n"))
            << "paragraphs apart by one blank line, not broken into lines:\n" << help;
        EXPECT_GE(count_occurrences(help, "\n\n"), 3u) << help;

        for (const char* option : {"--help", "-h", ""}) {
            RunResult run;
            std::vector<std::string> argv = {program};
            if (*option) argv.push_back(option);
            const std::vector<MessageBoxCall> boxes = run_windows_boxes(argv, &run);
            EXPECT_EQ(0, run.exit_code) << option;
            ASSERT_EQ(1u, boxes.size()) << option << ": expected one box, got" << describe(boxes);
            EXPECT_EQ("Orvane PDF", boxes[0].caption);
            EXPECT_EQ(kHelpStyle, boxes[0].style);
            if (boxes[0].cut) EXPECT_EQ(0u, help.find(boxes[0].text)) << option << " showed: " << boxes[0].text;
            else EXPECT_EQ(help, boxes[0].text) << option;
        }
    }
}

// A file that exists is only replaced after the question: caption 復元, the
// file's name above the question, Yes/No with No the default. Without a
// display the box cannot be shown, MessageBoxW answers No and the file stays.
TEST(WindowsOverwriteQuestion, VeilAsksNamingTheFileAndKeepsItOnNo) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    const std::string file = work / "計画.txt";
    ASSERT_TRUE(write_file(file, "the hidden version\n"));
    const RunResult hidden = run_windows({"veil", windows_path(file)});
    ASSERT_EQ(0, hidden.exit_code) << hidden.err;
    ASSERT_TRUE(write_file(file, "newer work\n"));

    RunResult run;
    const std::vector<MessageBoxCall> boxes = run_windows_boxes({"veil", windows_path(work / "計画.pdf")}, &run);
    EXPECT_EQ(0, run.exit_code) << "a kept file is no failure";
    ASSERT_EQ(1u, boxes.size()) << "expected the question alone, got" << describe(boxes);
    EXPECT_EQ("復元", boxes[0].caption);
    EXPECT_EQ(windows_path(file) + "\n" + plat::utf16_to_utf8(kOverwriteQuestion), boxes[0].text);
    EXPECT_EQ(kQuestionStyle, boxes[0].style);
    EXPECT_EQ("newer work\n", read_file(file));
    EXPECT_EQ((std::vector<std::string>{"計画.pdf", "計画.txt"}), list_folder(work.path()));
}

// A file the suite did not write at a result's name: the program asks under
// its caption, naming the file, No the default; on No the file is kept and the
// photo named with why. Its own earlier document is replaced without a word.
TEST(WindowsReplaceQuestion, AFileTheSuiteDidNotWriteIsAskedAboutAndKeptOnNo) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    ASSERT_TRUE(write_jpeg(work / "写真.jpg", kColour));
    const std::string mine = "%PDF-1.7\nthe user's own scan\n";
    ASSERT_TRUE(write_file(work / "写真.pdf", mine));

    RunResult run;
    const std::vector<MessageBoxCall> boxes = run_windows_boxes({"folio", windows_path(work / "写真.jpg")}, &run);
    EXPECT_EQ(1, run.exit_code);
    ASSERT_EQ(2u, boxes.size()) << "expected the question and the report, got" << describe(boxes);
    EXPECT_EQ("Folio Error", boxes[0].caption);
    EXPECT_EQ(windows_path(work / "写真.pdf") + "\n" + plat::utf16_to_utf8(plat::kReplaceQuestion), boxes[0].text);
    EXPECT_EQ(kQuestionStyle, boxes[0].style);
    EXPECT_EQ("Folio Error", boxes[1].caption);
    EXPECT_EQ(windows_path(work / "写真.jpg") + "\na file this suite did not write has the result's name: kept",
              boxes[1].text);
    EXPECT_EQ(kErrorStyle, boxes[1].style);
    EXPECT_EQ(mine, read_file(work / "写真.pdf"));
    EXPECT_EQ((std::vector<std::string>{"写真.jpg", "写真.pdf"}), list_folder(work.path()));

    ASSERT_TRUE(write_file(work / "写真.pdf", earlier_document("an earlier run's document")));
    const std::vector<MessageBoxCall> again = run_windows_boxes({"folio", windows_path(work / "写真.jpg")}, &run);
    EXPECT_EQ(0, run.exit_code);
    EXPECT_TRUE(again.empty()) << "expected no box, got" << describe(again);
    EXPECT_TRUE(PassesIndependentReaders(work / "写真.pdf"));
}

// What the suite wrote but the user now keeps: a document made read-only (Wine
// shows a file nobody may write with the read-only attribute) and one holding
// a hidden file (veil's). folio asks about each, No the default, and keeps it
// as it was, saying why.
TEST(WindowsReplaceQuestion, AReadOnlyDocumentAndOneHoldingAHiddenFileAreKept) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    struct Case {
        const char* what;
        const char* reason;
    };
    for (const Case& c : {Case{"read-only", "a read-only file has the result's name: kept"},
                          Case{"veil's", "a document holding a hidden file (veil's) has the result's name: kept"}}) {
        SCOPED_TRACE(c.what);
        TempDir work;
        ASSERT_TRUE(write_jpeg(work / "写真.jpg", kColour));
        if (std::string(c.what) == "read-only") {
            ASSERT_EQ(run_command({suite_program("folio"), work / "写真.jpg"}).exit_code, 0);
            fs::permissions(work / "写真.pdf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        } else {
            ASSERT_TRUE(write_file(work / "写真.txt", "the only copy"));
            ASSERT_EQ(run_command({suite_program("veil"), work / "写真.txt"}).exit_code, 0);
            fs::remove(work / "写真.txt");
        }
        const std::string before = read_file(work / "写真.pdf");

        RunResult run;
        const std::vector<MessageBoxCall> boxes = run_windows_boxes({"folio", windows_path(work / "写真.jpg")}, &run);
        EXPECT_EQ(1, run.exit_code);
        ASSERT_EQ(2u, boxes.size()) << "expected the question and the report, got" << describe(boxes);
        EXPECT_EQ(windows_path(work / "写真.pdf") + "\n" + plat::utf16_to_utf8(plat::kReplaceQuestion), boxes[0].text);
        EXPECT_EQ(kQuestionStyle, boxes[0].style);
        EXPECT_EQ(windows_path(work / "写真.jpg") + "\n" + c.reason, boxes[1].text);
        EXPECT_TRUE(before == read_file(work / "写真.pdf")) << "the document is kept as it was";
        EXPECT_EQ((std::vector<std::string>{"写真.jpg", "写真.pdf"}), list_folder(work.path()));
    }
}

// A photo another process holds open without sharing cannot be read: that
// argument fails with its box and the others are still converted.
TEST(WindowsSharing, APhotoHeldWithoutSharingFailsAndTheRunGoesOn) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    if (!file_exists(windows_program("layer_probe"))) GTEST_SKIP() << "no layer_probe.exe in the Windows build";
    TempDir work;
    for (const char* name : {"a.jpg", "held.jpg", "c.jpg"}) fs::copy_file(kSamples + "colour.jpg", work / name);

    // layer_probe holds the photo and runs folio meanwhile; it prints folio's exit code.
    RunResult run;
    const std::vector<MessageBoxCall> boxes = run_windows_boxes(
        {"layer_probe", "hold", windows_path(work / "held.jpg"), windows_path(windows_program("folio")),
         windows_path(work / "a.jpg"), windows_path(work / "held.jpg"), windows_path(work / "c.jpg")},
        &run);
    ASSERT_EQ(0, run.exit_code) << "layer_probe could not hold the photo: " << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    EXPECT_EQ("1\r\n", run.out) << "folio's exit code";
    ASSERT_EQ(1u, boxes.size()) << "expected one box, got" << describe(boxes);
    EXPECT_EQ("Folio Error", boxes[0].caption);
    EXPECT_EQ(windows_path(work / "held.jpg") + "\ncannot be read (no rights, or in use)", boxes[0].text);
    EXPECT_TRUE(PassesIndependentReaders(work / "a.pdf"));
    EXPECT_TRUE(PassesIndependentReaders(work / "c.pdf"));
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "a.pdf", "c.jpg", "c.pdf", "held.jpg"}), list_folder(work.path()));
}

// A folder under `base` whose Windows full path is exactly `units` long.
std::string folder_of_length(const std::string& base, std::size_t units) {
    std::string folder = base;
    while (windows_path(folder).size() + 1 + 100 < units) folder += "/" + std::string(99, 'd');
    folder += "/" + std::string(units - windows_path(folder).size() - 1, 'e');
    fs::create_directories(folder);
    return folder;
}

// A path of more than 259 characters is reported, for a photo that exists
// and is fine; a photo at a shorter path in the same run is converted.
TEST(WindowsLongPaths, APhotoPastTheLimitIsReportedAndTheRunGoesOn) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    std::string folder = work.path();
    while (windows_path(folder).size() < 250) folder += "/" + std::string(40, 'd');
    fs::create_directories(folder);
    const std::string deep = folder + "/a-photo-whose-path-is-too-long.jpg";
    ASSERT_GT(windows_path(deep).size(), 259u);
    fs::copy_file(kSamples + "colour.jpg", deep);
    fs::copy_file(kSamples + "colour.jpg", work / "short.jpg");

    RunResult run;
    const std::vector<MessageBoxCall> boxes =
        run_windows_boxes({"folio", windows_path(deep), windows_path(work / "short.jpg")}, &run);
    EXPECT_EQ(1, run.exit_code);
    ASSERT_EQ(1u, boxes.size()) << "expected one box, got" << describe(boxes);
    EXPECT_EQ("Folio Error", boxes[0].caption);
    // Wine's trace shortens long texts: what it shows must begin the path.
    const std::string expected = windows_path(deep);
    if (boxes[0].cut)
        EXPECT_EQ(expected.substr(0, boxes[0].text.size()), boxes[0].text);
    else
        EXPECT_EQ(expected, boxes[0].text);
    EXPECT_FALSE(file_exists(folder + "/a-photo-whose-path-is-too-long.pdf"));
    EXPECT_TRUE(PassesIndependentReaders(work / "short.pdf"));

    // Named from a folder of 240 units, the argument is short, and the box
    // shows why.
    const std::string near = folder_of_length(work / "near", 240);
    fs::copy_file(kSamples + "colour.jpg", near + "/a-photo-whose-path-is-too-long.jpg");
    const std::vector<MessageBoxCall> relative =
        run_windows_boxes({"folio", "a-photo-whose-path-is-too-long.jpg"}, &run, near);
    EXPECT_EQ(1, run.exit_code);
    ASSERT_EQ(1u, relative.size()) << "expected one box, got" << describe(relative);
    EXPECT_EQ("a-photo-whose-path-is-too-long.jpg\nthe path is too long", relative[0].text);
    EXPECT_EQ(std::vector<std::string>{"a-photo-whose-path-is-too-long.jpg"}, list_folder(near));
}

// Every file whose full path fits 259 units is written, however little room its
// folder leaves for a temporary name; a file whose full path would not fit is
// reported and not written, also where the programs write inside a folder.
TEST(WindowsLongPaths, EveryFileWhoseFullPathFitsIsWrittenAndNoOtherIs) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    // folio: F\a.jpg and F\a.pdf are 259 units.
    const std::string tight = folder_of_length(work / "folio", 253);
    fs::copy_file(kSamples + "colour.jpg", tight + "/a.jpg");
    // index: G\index.pdf is 259 units; in H it would be 260.
    const std::string fits = folder_of_length(work / "index-fits", 249);
    const std::string over = folder_of_length(work / "index-over", 250);
    for (const std::string& folder : {fits, over}) fs::copy_file(kSamples + "colour.jpg", folder + "/a.jpg");
    // Taking apart: D\doc\a.jpg is 259 units, the longer label's file would not fit.
    fs::create_directories(work / "doc");
    fs::copy_file(kSamples + "colour.jpg", work / "doc/a.jpg");
    fs::copy_file(kSamples + "toned.jpg", work / "doc/a-longer-name.jpg");
    ASSERT_EQ(0, run_command({suite_program("combine"), work / "doc"}).exit_code);
    const std::string into = folder_of_length(work / "extract", 249);
    fs::rename(work / "doc.pdf", into + "/doc.pdf");

    RunResult run;
    std::vector<MessageBoxCall> boxes = run_windows_boxes({"folio", windows_path(tight + "/a.jpg")}, &run);
    EXPECT_EQ(0, run.exit_code);
    EXPECT_TRUE(boxes.empty()) << "folio: expected no box, got" << describe(boxes);
    EXPECT_TRUE(PassesIndependentReaders(tight + "/a.pdf"));
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "a.pdf"}), list_folder(tight));

    boxes = run_windows_boxes({"index", windows_path(fits), windows_path(over)}, &run);
    EXPECT_EQ(1, run.exit_code);
    ASSERT_EQ(1u, boxes.size()) << "index: expected one box, got" << describe(boxes);
    EXPECT_EQ("Index Error", boxes[0].caption);
    const std::string reported = windows_path(over) + "\nthe path is too long";
    EXPECT_EQ(boxes[0].cut ? reported.substr(0, boxes[0].text.size()) : reported, boxes[0].text);
    EXPECT_TRUE(PassesIndependentReaders(fits + "/index.pdf"));
    EXPECT_EQ(std::vector<std::string>{"a.jpg"}, list_folder(over)) << "no sheet, no temporary file";

    boxes = run_windows_boxes({"combine", windows_path(into + "/doc.pdf")}, &run);
    EXPECT_EQ(1, run.exit_code);
    ASSERT_EQ(1u, boxes.size()) << "combine: expected one box, got" << describe(boxes);
    EXPECT_EQ("Combine Error", boxes[0].caption);
    EXPECT_EQ(std::vector<std::string>{"a.jpg"}, list_folder(into + "/doc"));
    EXPECT_TRUE(read_file(work / "doc/a.jpg") == read_file(into + "/doc/a.jpg"));
}

}  // namespace

namespace {

// Names that Linux writes freely and Windows must never take as a path or a
// device: a drive, a folder, device names.
const std::vector<std::string> kLinuxOnlyNames = {"D:x.jpg", "CON.jpg", "a\\b.jpg", "aux.jpeg"};
const std::vector<std::string> kOrdinaryNames = {"other.jpg", "plain.jpg"};

// A document taken apart on each system: Linux gives back every photo by its
// own name; Windows gives back what its rule names inside the new folder (a
// drive or folder part dropped), fails the device names' pages without asking,
// reports the document, and writes nothing on the drive the label names.
TEST(WindowsPageLabels, NamesFromLinuxNeverReachOutsideTheFolderOrIntoADevice) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    std::vector<std::string> all = kLinuxOnlyNames;
    all.insert(all.end(), kOrdinaryNames.begin(), kOrdinaryNames.end());
    const char* samples[] = {"colour.jpg", "toned.jpg"};
    fs::create_directories(work / "album");
    for (std::size_t i = 0; i < all.size(); ++i)
        fs::copy_file(kSamples + samples[i % 2], work / ("album/" + all[i]));
    const RunResult made = run_command({suite_program("combine"), work / "album"});
    ASSERT_EQ(0, made.exit_code) << made.err;
    ASSERT_TRUE(PassesIndependentReaders(work / "album.pdf"));

    // Linux: every photo back under its own name, byte for byte.
    fs::create_directories(work / "linux");
    fs::copy_file(work / "album.pdf", work / "linux/album.pdf");
    const RunResult on_linux = run_command({suite_program("combine"), work / "linux/album.pdf"});
    EXPECT_EQ(0, on_linux.exit_code) << on_linux.err;
    std::vector<std::string> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, list_folder(work / "linux/album"));
    for (const std::string& name : all)
        EXPECT_TRUE(read_file(work / ("album/" + name)) == read_file(work / ("linux/album/" + name))) << name;

    // Windows, with drive D: mapped to an empty folder.
    fs::create_directories(work / "windows");
    fs::create_directories(work / "drive");
    fs::copy_file(work / "album.pdf", work / "windows/album.pdf");
    RunResult run;
    std::vector<MessageBoxCall> boxes;
    {
        const MappedDrive d('d', work / "drive");
        boxes = run_windows_boxes({"combine", windows_path(work / "windows/album.pdf")}, &run);
    }
    EXPECT_EQ(1, run.exit_code);
    ASSERT_EQ(1u, boxes.size()) << "expected the document's box alone, no question, got" << describe(boxes);
    EXPECT_EQ("Combine Error", boxes[0].caption);
    EXPECT_EQ(windows_path(work / "windows/album.pdf"), boxes[0].text);
    EXPECT_EQ(kErrorStyle, boxes[0].style);
    EXPECT_EQ((std::vector<std::string>{"b.jpg", "other.jpg", "plain.jpg", "x.jpg"}), list_folder(work / "windows/album"));
    EXPECT_TRUE(read_file(work / "album/D:x.jpg") == read_file(work / "windows/album/x.jpg"));
    EXPECT_TRUE(read_file(work / "album/a\\b.jpg") == read_file(work / "windows/album/b.jpg"));
    EXPECT_EQ((std::vector<std::string>{"album", "album.pdf"}), list_folder(work / "windows"));
    EXPECT_EQ(std::vector<std::string>{}, list_folder(work / "drive")) << "nothing is written on drive D:";
}

// veil gives a file back inside the document's folder, whatever drive its name names.
TEST(WindowsPageLabels, VeilRestoresADriveNameInsideTheDocumentsFolder) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    ASSERT_TRUE(write_file(work / "D:evil.txt", "kept inside\n"));
    const RunResult made = run_command({suite_program("veil"), work / "D:evil.txt"});
    ASSERT_EQ(0, made.exit_code) << made.err;
    fs::create_directories(work / "windows");
    fs::create_directories(work / "drive");
    fs::rename(work / "D:evil.pdf", work / "windows/evil.pdf");
    RunResult run;
    std::vector<MessageBoxCall> boxes;
    {
        const MappedDrive d('d', work / "drive");
        boxes = run_windows_boxes({"veil", windows_path(work / "windows/evil.pdf")}, &run);
    }
    EXPECT_EQ(0, run.exit_code) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    EXPECT_TRUE(boxes.empty()) << "expected no box, got" << describe(boxes);
    EXPECT_EQ("kept inside\n", read_file(work / "windows/evil.txt"));
    EXPECT_EQ(std::vector<std::string>{}, list_folder(work / "drive")) << "nothing is written on drive D:";
}

// A photo a viewer holds (shared for reading) is read like any other by every
// program; one held without sharing is named in its own box, by its path, and
// the folder's document is still written with the others.
TEST(WindowsSharing, APhotoAViewerHoldsIsReadAndOneHeldForWritingIsNamed) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    if (!file_exists(windows_program("layer_probe"))) GTEST_SKIP() << "no layer_probe.exe in the Windows build";
    TempDir work;
    fs::create_directories(work / "trip");
    for (const char* name : {"a.jpg", "held.jpg", "c.jpg"})
        fs::copy_file(kSamples + "colour.jpg", work / (std::string("trip/") + name));
    const std::string held = windows_path(work / "trip/held.jpg");

    struct Case {
        const char* program;
        std::string argument;
        std::string output;  // what the program writes, Linux path
    };
    const Case cases[] = {
        {"combine", windows_path(work / "trip"), work / "trip.pdf"},
        {"index", windows_path(work / "trip"), work / "trip/index.pdf"},
        {"folio", held, work / "trip/held.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        RunResult run;
        const std::vector<MessageBoxCall> boxes = run_windows_boxes(
            {"layer_probe", "hold-shared", held, windows_path(windows_program(c.program)), c.argument}, &run);
        ASSERT_EQ(0, run.exit_code) << "layer_probe could not hold the photo";
        EXPECT_EQ("0\r\n", run.out) << "the program's exit code";
        EXPECT_TRUE(boxes.empty()) << "expected no box, got" << describe(boxes);
        EXPECT_TRUE(PassesIndependentReaders(c.output));
    }
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "c.jpg", "held.jpg"}), qpdf_page_labels(work / "trip.pdf"));

    fs::remove(work / "trip.pdf");
    RunResult run;
    const std::vector<MessageBoxCall> boxes = run_windows_boxes(
        {"layer_probe", "hold", held, windows_path(windows_program("combine")), windows_path(work / "trip")}, &run);
    ASSERT_EQ(0, run.exit_code) << "layer_probe could not hold the photo";
    EXPECT_EQ("1\r\n", run.out) << "combine's exit code";
    ASSERT_EQ(1u, boxes.size()) << "expected one box, got" << describe(boxes);
    EXPECT_EQ("Combine Error", boxes[0].caption);
    EXPECT_EQ(held + "\ncannot be read (no rights, or in use)", boxes[0].text);
    EXPECT_TRUE(PassesIndependentReaders(work / "trip.pdf"));
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "c.jpg"}), qpdf_page_labels(work / "trip.pdf"));
}

}  // namespace
