// What every program does when things go wrong around it: a full disk, a link at
// its output, another program writing the same output, hostile names, special
// files named like photos, folders too deep to name, and the exit code. Each
// case runs all the programs it concerns, so that none of them can fall back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kChart[] = "Sales\nNorth\n38\nSouth\n27\n";

std::string photo(unsigned seed, int width = 320, int height = 240) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.seed = seed;
    options.noise = true;  // tens of kilobytes: larger than the limits below
    return make_jpeg(options);
}

// One program with an input made in `dir`, and where its document goes.
struct Conversion {
    const char* program;
    const char* caption;
    std::string argument;  // relative to dir
    std::string output;    // relative to dir
};

// Every program on an input of its own, in its own subfolder of `dir`.
std::vector<Conversion> one_conversion_each(const TempDir& dir) {
    std::vector<Conversion> all = {
        {"folio", "Folio Error", "folio/a.jpg", "folio/a.pdf"},
        {"sepia", "Sepia Error", "sepia/a.jpg", "sepia/a.pdf"},
        {"dozen", "Dozen Error", "dozen/a.jpg", "dozen/a.pdf"},
        {"circle", "Circle Error", "circle/a.txt", "circle/a.pdf"},
        {"veil", "Veil Error", "veil/a.bin", "veil/a.pdf"},
        {"combine", "Combine Error", "combine/trip", "combine/trip.pdf"},
        {"index", "Index Error", "index/trip", "index/trip/index.pdf"},
    };
    for (const Conversion& c : all) fs::create_directories(dir / c.program);
    for (const char* p : {"folio", "sepia", "dozen"}) write_file(dir / (std::string(p) + "/a.jpg"), photo(1));
    write_file(dir / "circle/a.txt", kChart);
    write_file(dir / "veil/a.bin", photo(2));
    for (const char* p : {"combine", "index"}) {
        fs::create_directories(dir / (std::string(p) + "/trip"));
        write_file(dir / (std::string(p) + "/trip/a.jpg"), photo(3));
        write_file(dir / (std::string(p) + "/trip/b.jpg"), photo(4));
    }
    return all;
}

// Runs a command under a file-size limit of `kib` KiB, which stands for a full
// disk. SIGXFSZ keeps its usual action: the program itself makes the signal a
// failed write, which it reports.
RunResult run_with_file_limit(int kib, std::vector<std::string> argv, const std::string& cwd = "") {
    argv.insert(argv.begin(), {"sh", "-c", "ulimit -f " + std::to_string(2 * kib) + "; exec \"$0\" \"$@\""});
    return run_command(argv, cwd);
}

// Everything in a folder tree but what is listed: no temporary or cut file is left.
std::vector<std::string> files_under(const std::string& root) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) out.push_back(fs::relative(entry.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SafeOutput, AFailedWriteKeepsTheEarlierDocumentInEveryProgram) {
    TempDir dir;
    for (const Conversion& c : one_conversion_each(dir)) {
        SCOPED_TRACE(c.program);
        ASSERT_TRUE(write_file(dir / c.output, earlier_document("the earlier good document")));
        const std::vector<std::string> before = files_under(dir / c.program);
        const RunResult run = run_with_file_limit(1, {suite_program(c.program), dir / c.argument});
        EXPECT_EQ(error_lines(run),
                  std::vector<std::string>{std::string(c.caption) + ": " + dir / c.argument + ": the disk is full"});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(read_file(dir / c.output), earlier_document("the earlier good document")) << "a failed document replaces nothing";
        EXPECT_EQ(files_under(dir / c.program), before) << "no temporary or cut file stays";
    }
}

constexpr char kForeignKept[] = "a file this suite did not write has the result's name: kept";

// What may stand at a result's name before a run, and whether the run may
// replace it without asking.
struct Standing {
    const char* what;
    std::string bytes;
    bool ours;
};

std::vector<Standing> standing_files() {
    return {
        {"another program's PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", false},
        {"a file that is no PDF", "my own notes, saved under the result's name\n", false},
        {"an empty file", "", false},
        {"the start of our header alone", earlier_document("").substr(0, 15), false},
        {"an earlier document of this suite", earlier_document("an earlier run's document"), true},
    };
}

// With nobody to ask, a file the suite did not write is kept and the argument
// named with why, in every program; an earlier document of the suite's is
// replaced in silence, as a run made again should.
TEST(ForeignFileAtTheResult, IsKeptWithoutAQuestionAndOurOwnIsReplaced) {
    for (const Standing& standing : standing_files()) {
        SCOPED_TRACE(standing.what);
        TempDir dir;
        for (const Conversion& c : one_conversion_each(dir)) {
            SCOPED_TRACE(c.program);
            ASSERT_TRUE(write_file(dir / c.output, standing.bytes));
            const std::vector<std::string> before = files_under(dir / c.program);
            const RunResult run = run_command({suite_program(c.program), dir / c.argument});
            if (standing.ours) {
                EXPECT_EQ(run.exit_code, 0) << run.err;
                EXPECT_EQ(run.err, "");
                EXPECT_TRUE(PassesIndependentReaders(dir / c.output));
            } else {
                EXPECT_EQ(error_lines(run),
                          std::vector<std::string>{std::string(c.caption) + ": " + dir / c.argument + ": " + kForeignKept});
                EXPECT_EQ(run.exit_code, 1);
                EXPECT_EQ(read_file(dir / c.output), standing.bytes) << "the user's file is kept as it was";
                EXPECT_EQ(files_under(dir / c.program), before) << "nothing is written, no temporary file stays";
            }
        }
    }
}

// On a terminal the program asks, naming the file; only y or yes replaces it,
// and an answer of No is reported as a kept file.
TEST(ForeignFileAtTheResult, OnATerminalOnlyAYesReplacesIt) {
    struct Answer {
        const char* typed;
        bool replaced;
    };
    for (const Answer& answer : {Answer{"y\n", true}, Answer{"yes\n", true}, Answer{"n\n", false}, Answer{"\n", false}}) {
        SCOPED_TRACE(answer.typed);
        TempDir dir;
        for (const Conversion& c : one_conversion_each(dir)) {
            SCOPED_TRACE(c.program);
            const std::string mine = "%PDF-1.7\nthe user's own export\n";
            ASSERT_TRUE(write_file(dir / c.output, mine));
            const RunResult run = run_on_terminal(in_locale({"LC_ALL=C.UTF-8"}, {suite_program(c.program), dir / c.argument}),
                                                  "[y/N]", answer.typed);
            EXPECT_NE(run.err.find(std::string(c.caption) + ": " + dir / c.output + ": Overwrite the existing file? [y/N]"),
                      std::string::npos)
                << run.err;
            if (answer.replaced) {
                EXPECT_EQ(run.exit_code, 0) << run.err;
                EXPECT_TRUE(PassesIndependentReaders(dir / c.output));
            } else {
                EXPECT_EQ(run.exit_code, 1) << run.err;
                EXPECT_NE(run.err.find(dir / c.argument + ": " + kForeignKept), std::string::npos) << run.err;
                EXPECT_EQ(read_file(dir / c.output), mine);
            }
        }
    }
}

// A user's data that only a document of the suite holds any more: veil's
// hidden file, combine's photos. Only the same program, writing again under the
// same title, replaces such a document without a word; every other run keeps it
// and says why.
TEST(UsersData, ADocumentHoldingAUsersFilesIsReplacedOnlyByTheSameRunAgain) {
    TempDir dir;
    const std::string hidden = "the only copy of the report\n";
    ASSERT_TRUE(write_file(dir / "report.txt", hidden));
    ASSERT_EQ(run_command({suite_program("veil"), "report.txt"}, dir.path()).exit_code, 0);
    fs::remove(dir / "report.txt");
    fs::create_directories(dir / "trip");
    ASSERT_TRUE(write_file(dir / "trip/a.jpg", photo(20)));
    ASSERT_EQ(run_command({suite_program("combine"), "trip"}, dir.path()).exit_code, 0);
    fs::remove_all(dir / "trip");
    fs::create_directories(dir / "album");
    ASSERT_TRUE(write_file(dir / "album/b.jpg", photo(21)));
    ASSERT_EQ(run_command({suite_program("combine"), "album"}, dir.path()).exit_code, 0);
    fs::create_directories(dir / "other");
    fs::rename(dir / "album.pdf", dir / "other/trip.pdf");  // combine's album, under the name trip.pdf
    ASSERT_TRUE(write_file(dir / "report.jpg", photo(22)));
    ASSERT_TRUE(write_file(dir / "report.docx", "a newer report"));
    ASSERT_TRUE(write_file(dir / "report.txt", kChart));  // a chart's data, named as the hidden file was
    ASSERT_TRUE(write_file(dir / "trip.jpg", photo(23)));
    fs::create_directories(dir / "other/trip");
    ASSERT_TRUE(write_file(dir / "other/trip/c.jpg", photo(24)));
    const std::string veil_document = read_file(dir / "report.pdf");
    const std::string combine_document = read_file(dir / "trip.pdf");
    const std::string album_document = read_file(dir / "other/trip.pdf");

    constexpr char kHiddenFile[] = "a document holding a hidden file (veil's) has the result's name: kept";
    constexpr char kPhotos[] = "a document holding photos (combine's) has the result's name: kept";
    struct Case {
        const char* what;
        const char* program;
        const char* caption;
        const char* argument;  // in dir
        const char* output;
        const char* reason;
    };
    const Case cases[] = {
        {"folio over veil's", "folio", "Folio Error", "report.jpg", "report.pdf", kHiddenFile},
        {"circle over veil's, from the hidden file's name", "circle", "Circle Error", "report.txt", "report.pdf",
         kHiddenFile},
        {"veil over veil's of another name", "veil", "Veil Error", "report.docx", "report.pdf", kHiddenFile},
        {"folio over combine's", "folio", "Folio Error", "trip.jpg", "trip.pdf", kPhotos},
        {"dozen over combine's", "dozen", "Dozen Error", "trip.jpg", "trip.pdf", kPhotos},
        {"combine over combine's of another folder", "combine", "Combine Error", "other/trip", "other/trip.pdf", kPhotos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = read_file(dir / c.output);
        const RunResult run = run_command({suite_program(c.program), c.argument}, dir.path());
        EXPECT_EQ(error_lines(run), std::vector<std::string>{std::string(c.caption) + ": " + c.argument + ": " + c.reason});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_TRUE(read_file(dir / c.output) == before) << "the document is kept as it was";
    }
    EXPECT_TRUE(read_file(dir / "report.pdf") == veil_document);
    EXPECT_TRUE(read_file(dir / "trip.pdf") == combine_document);
    EXPECT_TRUE(read_file(dir / "other/trip.pdf") == album_document);
    // Veil's document still gives the only copy back.
    fs::remove(dir / "report.txt");
    ASSERT_EQ(run_command({suite_program("veil"), "report.pdf"}, dir.path()).exit_code, 0);
    EXPECT_EQ(read_file(dir / "report.txt").substr(0, hidden.size()), hidden);

    // The same program again, from an input of the same name: replaced in silence.
    ASSERT_TRUE(write_file(dir / "report.txt", "a new report"));
    RunResult run = run_command({suite_program("veil"), "report.txt"}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(pdfinfo_field(dir / "report.pdf", "Title"), "report.txt");
    EXPECT_FALSE(read_file(dir / "report.pdf") == veil_document);
    fs::create_directories(dir / "trip");
    ASSERT_TRUE(write_file(dir / "trip/d.jpg", photo(25)));
    run = run_command({suite_program("combine"), "trip"}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(read_file(dir / "trip.pdf") == combine_document);
    for (const char* document : {"report.pdf", "trip.pdf"}) EXPECT_TRUE(PassesIndependentReaders(dir / document));
}

// A reader that saves an annotation appends an update to the document (MuPDF's
// incremental save here, as Acrobat and pdf.js save): a run made again keeps
// the annotated document and says why, in every program; on a terminal a yes
// still replaces it.
TEST(UsersData, AnAnnotatedDocumentIsKept) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "annotate.js",
                           "var doc = new PDFDocument(scriptArgs[0]);\n"
                           "var annot = doc.loadPage(0).createAnnotation(\"Text\");\n"
                           "annot.setContents(\"a note of the user's\");\n"
                           "annot.update();\n"
                           "doc.save(scriptArgs[0], \"incremental\");\n"));
    for (const Conversion& c : one_conversion_each(dir)) {
        SCOPED_TRACE(c.program);
        ASSERT_EQ(run_command({suite_program(c.program), dir / c.argument}).exit_code, 0);
        const std::string written = read_file(dir / c.output);
        const RunResult annotate = run_command({"mutool", "run", dir / "annotate.js", dir / c.output});
        ASSERT_EQ(annotate.exit_code, 0) << annotate.err;
        const std::string annotated = read_file(dir / c.output);
        ASSERT_EQ(annotated.compare(0, written.size(), written), 0) << "an update appended to the suite's bytes";
        ASSERT_GT(annotated.size(), written.size());

        const RunResult run = run_command({suite_program(c.program), dir / c.argument});
        EXPECT_EQ(error_lines(run), std::vector<std::string>{std::string(c.caption) + ": " + dir / c.argument +
                                                              ": a document changed since this suite wrote it (an "
                                                              "annotation, say) has the result's name: kept"});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_TRUE(read_file(dir / c.output) == annotated) << "the annotation stays";
    }
    TempDir yes;
    const Conversion c = one_conversion_each(yes)[0];
    ASSERT_EQ(run_command({suite_program(c.program), yes / c.argument}).exit_code, 0);
    ASSERT_EQ(run_command({"mutool", "run", dir / "annotate.js", yes / c.output}).exit_code, 0);
    const RunResult run = run_on_terminal(in_locale({"LC_ALL=C.UTF-8"}, {suite_program(c.program), yes / c.argument}),
                                          "[y/N]", "y\n");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(PassesIndependentReaders(yes / c.output));
    EXPECT_EQ(count_occurrences(read_file(yes / c.output), "/Annot"), 0u) << "replaced by the new document";
}

// A document made read-only is kept, still read-only, in every program.
TEST(UsersData, AReadOnlyDocumentIsKept) {
    TempDir dir;
    for (const Conversion& c : one_conversion_each(dir)) {
        SCOPED_TRACE(c.program);
        ASSERT_EQ(run_command({suite_program(c.program), dir / c.argument}).exit_code, 0);
        ASSERT_EQ(chmod((dir / c.output).c_str(), 0444), 0);
        const std::string before = read_file(dir / c.output);
        const RunResult run = run_command({suite_program(c.program), dir / c.argument});
        EXPECT_EQ(error_lines(run), std::vector<std::string>{std::string(c.caption) + ": " + dir / c.argument +
                                                              ": a read-only file has the result's name: kept"});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_TRUE(read_file(dir / c.output) == before);
        struct stat info {};
        ASSERT_EQ(stat((dir / c.output).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0444u) << "still read-only";
    }
}

// The name is judged when the run begins and again at the move: a file saved
// at the name meanwhile is kept and the argument named, the new document
// discarded. The user here saves at the worst moment, every time (an LD_PRELOAD
// stand-in): just before a move that replaces nothing, or during the flush
// before a move that replaces the program's own earlier document.
TEST(SafeOutput, AFileSavedAtTheNameWhileTheProgramWorksIsKept) {
    const std::string users_file = "%PDF-1.7\nthe user's own file, saved while the program worked\n";
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The shim is not the sanitizers' runtime, which otherwise wants to be loaded first.
    const std::string sanitizers = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0";
    struct Moment {
        const char* what;
        bool earlier_document;
        const char* call;
    };
    for (const Moment& m : {Moment{"the name was free", false, "renameat2"},
                            Moment{"the program's own earlier document stood there", true, "fsync"}}) {
        SCOPED_TRACE(m.what);
        TempDir dir;
        for (const Conversion& c : one_conversion_each(dir)) {
            SCOPED_TRACE(c.program);
            if (m.earlier_document) {
                ASSERT_EQ(run_command({suite_program(c.program), dir / c.argument}).exit_code, 0);
            }
            const RunResult run = run_command({suite_program(c.program), dir / c.argument}, "",
                                              {"LD_PRELOAD=" SUITE_RACE_SHIM, std::string("SUITE_RACE_AT=") + m.call,
                                               "SUITE_RACE_PATH=" + dir / c.output, "SUITE_RACE_BYTES=" + users_file,
                                               sanitizers});
            EXPECT_EQ(error_lines(run),
                      std::vector<std::string>{std::string(c.caption) + ": " + dir / c.argument + ": " + kForeignKept});
            EXPECT_EQ(run.exit_code, 1);
            EXPECT_EQ(read_file(dir / c.output), users_file) << "the user's file is kept";
            for (const std::string& name : files_under(dir / c.program))
                EXPECT_EQ(name.find(".~"), std::string::npos) << "the discarded document's temporary file stays: " << name;
        }
    }
}

TEST(SafeOutput, LeftoverTemporaryFilesNeverMakeAProgramFail) {
    // A folder holding the names a count from 0 would try first, as killed runs
    // of the past left them.
    TempDir dir;
    for (const Conversion& c : one_conversion_each(dir)) {
        SCOPED_TRACE(c.program);
        const std::string folder = fs::path(dir / c.output).parent_path().string();
        for (unsigned n = 0; n < 1000; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "/.~%08x.tmp", n);
            ASSERT_TRUE(write_file(folder + name, "left by a killed run"));
        }
        const std::vector<std::string> before = files_under(dir / c.program);
        const RunResult run = run_command({suite_program(c.program), dir / c.argument});
        EXPECT_TRUE(error_lines(run).empty()) << run.err;
        EXPECT_EQ(run.exit_code, 0);
        std::vector<std::string> after = files_under(dir / c.program);
        after.erase(std::remove(after.begin(), after.end(), fs::relative(dir / c.output, dir / c.program).string()),
                    after.end());
        EXPECT_EQ(after, before) << "the leftovers stay as they were, and nothing new but the document";
        EXPECT_TRUE(PassesIndependentReaders(dir / c.output));
    }
}

TEST(SafeOutput, ALinkAtTheOutputIsReplacedNeverWrittenThrough) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "important.txt", "my important text"));
    for (const Conversion& c : one_conversion_each(dir)) {
        SCOPED_TRACE(c.program);
        ASSERT_EQ(symlink((dir / "important.txt").c_str(), (dir / c.output).c_str()), 0);
        const RunResult run = run_command({suite_program(c.program), dir / c.argument});
        EXPECT_TRUE(error_lines(run).empty()) << run.err;
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(read_file(dir / "important.txt"), "my important text");
        EXPECT_FALSE(fs::is_symlink(dir / c.output)) << "the link itself is replaced by the document";
        EXPECT_TRUE(PassesIndependentReaders(dir / c.output));
    }
}

TEST(SafeOutput, TwoProgramsWritingOneOutputAtOnceEachLeaveAWholeDocument) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "a.jpg", photo(5, 1200, 900)));
    for (int round = 0; round < 30; ++round) {
        // folio and dozen both write a.pdf; whichever finishes last wins, whole.
        const RunResult run = run_command(
            {"sh", "-c", "\"$0\" a.jpg & \"$1\" a.jpg & wait", suite_program("folio"), suite_program("dozen")},
            dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        ASSERT_TRUE(run.err.empty()) << "round " << round << ": " << run.err;
        const RunResult check = run_command({"qpdf", "--check", dir / "a.pdf"});
        ASSERT_EQ(check.exit_code, 0) << "round " << round << ": " << check.out << check.err;
        ASSERT_EQ(list_folder(dir.path()), (std::vector<std::string>{"a.jpg", "a.pdf"})) << "round " << round;
    }
    EXPECT_TRUE(PassesIndependentReaders(dir / "a.pdf"));
}

TEST(SafeOutput, TakingADocumentApartOntoAFullDiskFailsAndLeavesNoCutFile) {
    TempDir dir;
    fs::create_directories(dir / "trip");
    // The limit is per file: the middle photo is the one too large for it.
    const std::vector<std::string> photos = {photo(6, 320, 240), photo(7, 1200, 900), photo(8, 320, 240)};
    for (std::size_t i = 0; i < photos.size(); ++i)
        ASSERT_TRUE(write_file(dir / ("trip/p" + std::to_string(i) + ".jpg"), photos[i]));
    ASSERT_EQ(run_command({suite_program("combine"), dir / "trip"}).exit_code, 0);
    fs::remove_all(dir / "trip");
    const int limit_kib = static_cast<int>(std::max(photos[0].size(), photos[2].size()) / 1024) + 8;
    ASSERT_LT(static_cast<std::size_t>(limit_kib) * 1024, photos[1].size());

    RunResult run = run_with_file_limit(limit_kib, {suite_program("combine"), dir / "trip.pdf"});
    EXPECT_EQ(error_lines(run), std::vector<std::string>{"Combine Error: " + dir / "trip.pdf: the disk is full"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(files_under(dir / "trip"), (std::vector<std::string>{"p0.jpg", "p2.jpg"})) << "only whole files stay";
    EXPECT_TRUE(read_file(dir / "trip/p0.jpg") == photos[0]);
    EXPECT_TRUE(read_file(dir / "trip/p2.jpg") == photos[2]);

    // veil restoring its own document onto a full disk: no cut file either.
    ASSERT_TRUE(write_file(dir / "secret.bin", photos[1]));
    ASSERT_EQ(run_command({suite_program("veil"), dir / "secret.bin"}).exit_code, 0);
    fs::remove(dir / "secret.bin");
    run = run_with_file_limit(4, {suite_program("veil"), dir / "secret.pdf"});
    EXPECT_EQ(error_lines(run), std::vector<std::string>{"Veil Error: " + dir / "secret.pdf: the disk is full"});
    EXPECT_FALSE(file_exists(dir / "secret.bin"));
    EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"secret.pdf", "trip", "trip.pdf"}));
}

TEST(SafeOutput, ADocumentCutShortWhileItIsTakenApartFailsWithoutACrash) {
    // veil restores into the document's own folder, where the first photo already
    // exists: while the question waits, another process cuts the document short.
    TempDir dir;
    fs::create_directories(dir / "pair");
    const std::string first = photo(9, 800, 600), second = photo(10, 800, 600);
    ASSERT_TRUE(write_file(dir / "pair/a.jpg", first));
    ASSERT_TRUE(write_file(dir / "pair/b.jpg", second));
    ASSERT_EQ(run_command({suite_program("combine"), dir / "pair"}).exit_code, 0);
    ASSERT_TRUE(write_file(dir / "a.jpg", "newer a"));
    const std::string document = dir / "pair.pdf";
    RunResult run = run_on_terminal({"sh", "-c", "\"$0\" \"$1\"; echo exit=$?", suite_program("veil"), document},
                                    "[y/N]", "y\n", "", [&document] { ASSERT_EQ(truncate(document.c_str(), 4096), 0); });
    EXPECT_NE(run.err.find("Veil Error: " + dir / "pair.pdf"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("exit=1"), std::string::npos) << "no SIGBUS, exit code 1: " << run.err;
    EXPECT_EQ(read_file(dir / "a.jpg"), "newer a") << "nothing cut replaced the kept file";
    EXPECT_FALSE(file_exists(dir / "b.jpg")) << "no file of zeros is left";
    EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"a.jpg", "pair", "pair.pdf"}));
}

TEST(HostileFolders, ABackslashInANameNeverReachesAnotherFolder) {
    TempDir dir;
    fs::create_directories(dir / "private");
    ASSERT_TRUE(write_file(dir / "private/secret.jpg", photo(11)));
    fs::create_directories(dir / "docs");
    ASSERT_TRUE(write_file(dir / "docs/thesis.pdf", "my thesis"));
    std::string backslashed = dir.path();
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');

    // A folder holding only an empty file whose name spells the secret photo's path.
    fs::create_directories(dir / "folder");
    ASSERT_TRUE(write_file(dir / ("folder/" + backslashed + "\\private\\secret.jpg"), ""));
    RunResult run = run_command({suite_program("combine"), dir / "folder"});
    EXPECT_EQ(error_lines(run), std::vector<std::string>{"Combine Error: " + dir / "folder: no photographs in the folder"})
        << "the folder has no photo of its own";
    EXPECT_FALSE(file_exists(dir / "folder.pdf"));

    // circle on a data file whose name spells another folder's document.
    fs::create_directories(dir / "charts");
    const std::string name = backslashed + "\\docs\\thesis.tex";
    ASSERT_TRUE(write_file(dir / ("charts/" + name), kChart));
    run = run_command({suite_program("circle"), name}, dir / "charts");
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    EXPECT_EQ(read_file(dir / "docs/thesis.pdf"), "my thesis");
    const std::string chart = dir / ("charts/" + backslashed + "\\docs\\thesis.pdf");
    ASSERT_TRUE(file_exists(chart)) << "the chart goes beside its data file, under the same kind of name";
    EXPECT_TRUE(PassesIndependentReaders(chart));
}

TEST(HostileFolders, SpecialFilesNamedLikePhotosArePassedOverWithoutBlocking) {
    TempDir dir;
    for (const char* program : {"combine", "index"}) {
        SCOPED_TRACE(program);
        const std::string folder = dir / (std::string(program) + "-trip");
        fs::create_directories(folder);
        ASSERT_TRUE(write_file(folder + "/good.jpg", photo(12)));
        ASSERT_EQ(mkfifo((folder + "/fifo.jpg").c_str(), 0600), 0);
        ASSERT_EQ(symlink("/dev/zero", (folder + "/zero.jpg").c_str()), 0);
        fs::create_directories(folder + "/folder.jpg");
        // A program that blocked or spun would be stopped here and fail the test.
        const RunResult run = run_command({"timeout", "30", suite_program(program), folder});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(run.err.empty()) << run.err;
        const std::string sheet = std::string(program) == "combine" ? folder + ".pdf" : folder + "/index.pdf";
        ASSERT_TRUE(file_exists(sheet));
        EXPECT_EQ(count_occurrences(read_file(sheet), "/Subtype /Image"), 1u) << "only good.jpg";
    }
}

TEST(HostileFolders, APhotoOfNoLinesIsNamedAndTheFolderStillBecomesADocument) {
    TempDir dir;
    fs::create_directories(dir / "trip");
    ASSERT_TRUE(write_file(dir / "trip/good.jpg", photo(13)));
    // A frame header of 0 lines (the height would come later) and three components.
    const std::string no_lines("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x00\x10\x03"
                               "\x01\x11\x00\x02\x11\x01\x03\x11\x01\xFF\xD9",
                               23);
    ASSERT_TRUE(write_file(dir / "trip/a-no-lines.jpg", no_lines));
    const RunResult run = run_command({suite_program("combine"), dir / "trip"});
    EXPECT_EQ(error_lines(run), std::vector<std::string>{"Combine Error: " + dir / "trip/a-no-lines.jpg: a JPEG that "
                                                                                 "PDF cannot carry"});
    ASSERT_TRUE(PassesIndependentReaders(dir / "trip.pdf"));
    EXPECT_EQ(qpdf_page_labels(dir / "trip.pdf"), std::vector<std::string>{"good.jpg"});
}

TEST(HostileFolders, AFolderThatCannotBeEnteredOrListedIsReported) {
    // Rights bind only an ordinary user: the programs run as nobody.
    if (!file_exists("/usr/bin/setpriv") || getuid() != 0) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    for (const char* folder : {"closed", "unlistable"}) {
        fs::create_directories(dir / folder);
        ASSERT_TRUE(write_file(dir / (std::string(folder) + "/a.jpg"), photo(15)));
    }
    fs::permissions(dir / "closed", fs::perms::none);                       // cannot be entered
    fs::permissions(dir / "unlistable", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec |
                                            fs::perms::others_write);        // entered, not listed
    for (const char* program : {"combine", "index"}) {
        SCOPED_TRACE(program);
        const std::string caption = std::string(program) == "combine" ? "Combine Error: " : "Index Error: ";
        const RunResult run = run_command({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                           suite_program(program), dir / "closed", dir / "unlistable"});
        EXPECT_EQ(error_lines(run),
                  (std::vector<std::string>{caption + dir / "closed: cannot be read (no rights, or in use)",
                                            caption + dir / "unlistable: cannot be read (no rights, or in use)"}));
        EXPECT_EQ(run.exit_code, 1);
    }
}

// A photo in the folder that cannot be read is missing from the document or
// sheet: it is named by its own path, and the others are still written.
TEST(HostileFolders, AnUnreadablePhotoIsNamedAndTheOthersAreWritten) {
    // Rights bind only an ordinary user: the programs run as nobody.
    if (!file_exists("/usr/bin/setpriv") || getuid() != 0) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    fs::create_directories(dir / "trip");
    fs::permissions(dir / "trip", fs::perms::all);
    for (const char* name : {"a.jpg", "locked.jpg", "c.jpg"}) ASSERT_TRUE(write_file(dir / (std::string("trip/") + name), photo(16)));
    fs::permissions(dir / "trip/locked.jpg", fs::perms::none);
    struct Case {
        const char* program;
        std::string caption;
        std::string output;
    };
    for (const Case& c : {Case{"combine", "Combine Error: ", dir / "trip.pdf"},
                          Case{"index", "Index Error: ", dir / "trip/index.pdf"}}) {
        SCOPED_TRACE(c.program);
        const RunResult run = run_command({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                           suite_program(c.program), dir / "trip"});
        EXPECT_EQ(error_lines(run), std::vector<std::string>{c.caption + dir / "trip/locked.jpg: cannot be read (no rights, or in use)"});
        EXPECT_EQ(run.exit_code, 1);
        ASSERT_TRUE(PassesIndependentReaders(c.output));
    }
    EXPECT_EQ(qpdf_page_labels(dir / "trip.pdf"), (std::vector<std::string>{"a.jpg", "c.jpg"}));
}

TEST(HostileFolders, AFolderTooDeepToNameIsReported) {
    // The current directory lies deeper than the system can name in one path.
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "a.jpg", photo(14)));
    const std::string component(200, 'd');
    std::string descend;
    for (int i = 0; i < 22; ++i) descend += "mkdir " + component + " && cd " + component + " && ";
    for (const char* program : {"combine", "index"}) {
        SCOPED_TRACE(program);
        const RunResult run = run_command(
            // bash, whose cd goes on below the system's path limit (dash's stops there).
            {"bash", "-c", descend + "mkdir trip && cp \"$1\" trip/a.jpg && \"$0\" trip; echo exit=$?",
             suite_program(program), dir / "a.jpg"},
            dir.path());
        EXPECT_NE(run.err.find(std::string(program) == "combine" ? "Combine Error: trip" : "Index Error: trip"),
                  std::string::npos)
            << run.out << run.err;
        EXPECT_NE(run.out.find("exit=1"), std::string::npos) << run.out;
        ASSERT_EQ(run_command({"rm", "-rf", dir / component}).exit_code, 0);
    }
}

}  // namespace
