// The Windows backend's own behaviour: sharing, the Japanese ANSI code page,
// the 259-unit path limit, drives and both separators, devices, the command line,
// the message boxes and the STRINGTABLE. Runs under Wine with LC_ALL=ja_JP.UTF-8.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "folio/strings.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform_win32_strings.h"
#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& utf8_text) { return plat::utf8_to_utf16(utf8_text); }
std::string utf8(const std::u16string& text) { return plat::utf16_to_utf8(text); }

// The probe program beside this test, in bin/.
std::string probe_path() {
    char16_t beside[plat::kPathCapacity];
    if (!plat::path_beside(plat::command_line(0, nullptr)[0].c_str(), u"layer_probe.exe", beside)) return "";
    return utf8(beside);
}

// What the probe printed, one entry a line (its standard output is in text mode).
std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : out) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// ---- Files -------------------------------------------------------------------

TEST(Sharing, AnInputIsSharedForReadingOnlyAndAnOutputWithNobody) {
    TempDir dir;
    write_file(dir / "held.jpg", "photo");
    const std::u16string path = wide(dir / "held.jpg");
    plat::File held, second;
    ASSERT_TRUE(plat::file_open(held, path.c_str(), plat::OpenMode::read_existing));
    EXPECT_TRUE(plat::file_open(second, path.c_str(), plat::OpenMode::read_existing))
        << "another reader (a viewer) may open a photo while it is read";
    plat::file_close(second);
    const RunResult other = run_command({probe_path(), "created", dir / "held.jpg"});
    EXPECT_EQ(other.exit_code, 0) << "another process reads it too; it printed " << other.out;
    EXPECT_FALSE(write_file(dir / "held.jpg", "changed")) << "nobody writes it while it is read";
    EXPECT_FALSE(plat::file_remove(path.c_str())) << "nobody deletes it while it is read";
    ASSERT_TRUE(plat::file_close(held));
    EXPECT_EQ(read_file(dir / "held.jpg"), "photo");

    // An output being written is closed to every other open.
    plat::OutputFile out;
    ASSERT_TRUE(plat::output_create(out, wide(dir / "out.pdf").c_str()));
    std::vector<std::string> names = list_folder(dir.path());
    ASSERT_EQ(names.size(), 2u);
    const std::string temporary = names[0] == "held.jpg" ? names[1] : names[0];
    EXPECT_FALSE(plat::file_open(second, wide(dir / temporary).c_str(), plat::OpenMode::read_existing));
    EXPECT_TRUE(plat::output_commit(out, false));
    EXPECT_TRUE(plat::file_open(second, wide(dir / "out.pdf").c_str(), plat::OpenMode::read_existing));
}

TEST(Files, OnlyDiskFilesAreOpenedForReading) {
    TempDir dir;
    ASSERT_TRUE(plat::dir_create(wide(dir / "folder.jpg").c_str()));
    plat::File f;
    for (const std::u16string& path : {wide(dir / "folder.jpg"), std::u16string(u"NUL"), std::u16string(u"CON"),
                                       std::u16string(u"\\\\.\\NUL"), std::u16string(u"")})
        EXPECT_FALSE(plat::file_open(f, path.c_str(), plat::OpenMode::read_existing))
            << utf8(path) << " is no disk file and must be refused";
    write_file(dir / "photo.jpg", "x");
    EXPECT_TRUE(plat::file_open(f, wide(dir / "photo.jpg").c_str(), plat::OpenMode::read_existing));
}

TEST(Files, APathOf260UnitsIsRefusedAnd259IsTaken) {
    TempDir dir;
    const std::u16string folder = wide(dir.path()) + u"\\";
    ASSERT_LT(folder.size(), 200u);
    const std::u16string longest = folder + std::u16string(259 - folder.size(), u'n');
    const std::u16string too_long = folder + std::u16string(260 - folder.size(), u'n');
    ASSERT_EQ(longest.size(), 259u);
    ASSERT_EQ(too_long.size(), 260u);
    plat::File f;
    EXPECT_FALSE(plat::file_open(f, too_long.c_str(), plat::OpenMode::create_new)) << "260 units";
    EXPECT_FALSE(plat::dir_create(too_long.c_str())) << "260 units";
    EXPECT_EQ(plat::full_path(too_long.c_str()), u"") << "260 units";
    ASSERT_TRUE(plat::file_open(f, longest.c_str(), plat::OpenMode::create_new)) << "259 units";
    ASSERT_TRUE(plat::file_close(f));
    EXPECT_EQ(plat::file_attributes(longest.c_str()), plat::attr_exists);
    EXPECT_EQ(plat::file_attributes(too_long.c_str()), 0u);
    EXPECT_EQ(plat::full_path(longest.c_str()), longest);
}

// The zone under TZ and creation times in it are checked by ctest entries that
// start layer_probe with TZ set before Wine starts (tests/CMakeLists.txt).

// ---- Code page -------------------------------------------------------------------

TEST(AnsiCodePage, IsShiftJisAndNeverBestFit) {
    ASSERT_EQ(GetACP(), 932u) << "the Windows tests run with LC_ALL=ja_JP.UTF-8, the Japanese code page";
    struct Case {
        std::u16string text;
        std::string ansi;
    } cases[] = {
        {u"\xA5" "100", "?100"},            // the yen sign: never the backslash it looks like in CP932 fonts
        {u"caf\xE9", "caf?"},                // never "cafe"
        {u"a\xD83D\xDE00" "b", "a??b"},     // outside the BMP: one '?' per UTF-16 unit
        {u"\x65E5\x672C", "\x93\xFA\x96\x7B"},
    };
    for (const Case& c : cases) {
        char out[16];
        ASSERT_GT(plat::wide_to_ansi(c.text.c_str(), out, sizeof out), 0u);
        EXPECT_EQ(std::string(out), c.ansi) << "for " << utf8(c.text);
    }
    char16_t back[8];
    const std::size_t units = plat::ansi_to_wide("x\x81", 2, back, 8);  // a lead byte without its trail
    EXPECT_EQ(std::u16string(back, units), u"x\x30FB") << "the code page's own default character";
}

TEST(AnsiCodePage, ANameShiftJisCannotHoldIsStillOpenedAndListedWhole) {
    TempDir dir;
    const std::u16string name = u"caf\xE9-\x0101-\x0E01.jpg";  // é, a with macron, Thai: none of them in CP932
    write_file(dir / utf8(name), "photo");
    plat::File f;
    EXPECT_TRUE(plat::file_open(f, (wide(dir.path()) + u"\\" + name).c_str(), plat::OpenMode::read_existing));
    plat::DirListing listing;
    ASSERT_TRUE(plat::dir_open(listing, wide(dir.path()).c_str(), u"*.jpg"));
    char16_t found[plat::kPathCapacity];
    ASSERT_TRUE(plat::dir_next(listing, found, plat::kPathCapacity));
    EXPECT_EQ(std::u16string(found), name);
    char ansi[64];
    ASSERT_GT(plat::wide_to_ansi(found, ansi, sizeof ansi), 0u);
    EXPECT_EQ(std::string(ansi), "caf?-?-?.jpg") << "on a page, each such character is a '?'";
}

// A reader passes a link's file name to the ANSI calls: the code page's bytes,
// whole however long (a name cut short would name another file), and those
// bytes reach the very file.
TEST(AnsiCodePage, AFileIsNamedByItsCodePageBytesWhole) {
    std::u16string long_name;  // 304 bytes: past 259
    std::string long_bytes;
    for (int i = 0; i < 150; ++i) {
        long_name += u'\x65E5';
        long_bytes += "\x93\xFA";
    }
    long_name += u".jpg";
    long_bytes += ".jpg";
    struct Case {
        std::u16string name;
        std::string bytes;
        bool reachable;  // whether those bytes name the file
    } cases[] = {
        {u"\x65E5\x672C (1).jpg", "\x93\xFA\x96\x7B (1).jpg", true},
        {u"\xFF21.jpg", "\x82\x60.jpg", true},
        {u"\x8868.jpg", "\x95\x5C.jpg", true},  // a trail byte that is a backslash
        {u"caf\xE9.jpg", "caf?.jpg", false},     // the code page lacks it: never a look-alike
        {long_name, long_bytes, false},  // whole; too long a path beside the folder to create here
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.name));
        EXPECT_EQ(plat::file_name_bytes(c.name.c_str()), c.bytes);
        if (!c.reachable) continue;
        write_file(dir / utf8(c.name), "photo " + c.bytes);
        const std::string ansi_path = plat::file_name_bytes(wide(dir.path()).c_str()) + "\\" + c.bytes;
        HANDLE file = CreateFileA(ansi_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << "the ANSI calls find no file by these bytes";
        char read[64] = {};
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(file, read, sizeof read, &got, nullptr));
        CloseHandle(file);
        EXPECT_EQ(std::string(read, got), "photo " + c.bytes) << "another file than the one named";
    }
}

// ---- Paths -------------------------------------------------------------------

TEST(Paths, DrivesAndBothSeparators) {
    struct Case {
        const char16_t* path;
        const char16_t *drive, *dir, *base, *ext;
    } cases[] = {
        {u"C:\\photos\\IMG(1).jpg", u"C:", u"\\photos\\", u"IMG(1)", u".jpg"},
        {u"d:/trips/2003/a.b.JPG", u"d:", u"/trips/2003/", u"a.b", u".JPG"},
        {u"C:photo.jpg", u"C:", u"", u"photo", u".jpg"},
        {u"mixed\\sep/name.tar.gz", u"", u"mixed\\sep/", u"name.tar", u".gz"},
        {u"\\\\server\\share\\x.jpg", u"", u"\\\\server\\share\\", u"x", u".jpg"},
        {u"dir.d\\noext", u"", u"dir.d\\", u"noext", u""},
        {u"1:\\x", u"", u"1:\\", u"x", u""},
    };
    for (const Case& c : cases) {
        plat::PathParts parts;
        ASSERT_TRUE(plat::path_split(c.path, &parts)) << utf8(c.path);
        EXPECT_EQ(std::u16string(parts.drive), c.drive) << utf8(c.path);
        EXPECT_EQ(std::u16string(parts.dir), c.dir) << utf8(c.path);
        EXPECT_EQ(std::u16string(parts.base), c.base) << utf8(c.path);
        EXPECT_EQ(std::u16string(parts.ext), c.ext) << utf8(c.path);
    }

    plat::PathParts parts;
    char16_t title[plat::kPathCapacity], pdf[plat::kPathCapacity];
    ASSERT_TRUE(plat::path_split(u"C:\\photos\\Photo.JPG", &parts));
    ASSERT_TRUE(plat::path_title_and_pdf(parts, title, pdf));
    EXPECT_EQ(std::u16string(title), u"Photo.JPG");
    EXPECT_EQ(std::u16string(pdf), u"C:\\photos\\Photo.pdf");

    struct Beside {
        const char16_t* program;
        const char16_t* expected;
    } besides[] = {
        {u"C:\\Suite\\folio.exe", u"C:\\Suite\\data\\sRGB.icc"},
        {u"C:/Suite/folio.exe", u"C:/Suite/data\\sRGB.icc"},
        {u"C:folio.exe", u"C:data\\sRGB.icc"},
        {u"folio.exe", u"data\\sRGB.icc"},
    };
    for (const Beside& b : besides) {
        char16_t beside[plat::kPathCapacity];
        ASSERT_TRUE(plat::path_beside(b.program, u"data/sRGB.icc", beside));
        EXPECT_EQ(std::u16string(beside), b.expected) << "beside " << utf8(b.program);
    }
}

TEST(Paths, FinalDotComponentsAreTakenAwayWithDrivesAndBothSeparators) {
    struct Case {
        const char16_t* path;
        const char16_t* expected;
    } cases[] = {
        {u"C:\\photos\\trip\\.", u"C:\\photos\\trip"},
        {u"C:/photos/trip/sub/..", u"C:\\photos\\trip"},
        {u"D:\\..", u"D:\\"},
        {u"trip\\.", u"trip"},
        {u"C:\\photos\\trip", u"C:\\photos\\trip"},  // no final dots: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::path_without_final_dots(c.path), c.expected) << plat::utf16_to_utf8(c.path);
}

TEST(Paths, SameFileNameIgnoresCase) {
    struct Case {
        const char16_t *a, *b;
        bool same;
    } cases[] = {
        {u"Photo.JPG", u"photo.jpg", true}, {u"\xC4pfel.pdf", u"\xE4PFEL.PDF", true},
        {u"a.pdf", u"b.pdf", false},        {u"ab", u"abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::same_file_name(c.a, c.b), c.same) << utf8(c.a) << " and " << utf8(c.b);
}

TEST(Paths, FullPathAgainstTheCurrentFolder) {
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    const std::u16string here = wide(dir.path());
    ASSERT_TRUE(plat::dir_change(here.c_str()));
    struct Case {
        std::u16string path;
        std::u16string expected;
    } cases[] = {
        {u"photos", here + u"\\photos"},
        {u"a/b.pdf", here + u"\\a\\b.pdf"},
        {u"C:\\abs\\path", u"C:\\abs\\path"},
        {u"", u""},  // names nothing, and must not name the current folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::full_path(c.path.c_str()), c.expected)
            << utf8(c.path) << " gave " << utf8(plat::full_path(c.path.c_str()));
    const std::u16string long_name(260 - here.size(), u'x');  // here + '\' + this: 261 units
    EXPECT_EQ(plat::full_paths({u"photos", long_name}), (std::vector<std::u16string>{here + u"\\photos", u""}));
    std::filesystem::current_path(before);
}

// ---- Process -------------------------------------------------------------------

TEST(Process, ArgumentsComeFromTheWideCommandLineAndArgumentZeroFromTheModule) {
    const std::string probe = probe_path();
    const std::vector<std::string> arguments = {"two words", "say \"hi\"", "C:\\trailing\\", "\xE5\x86\x99\xE7\x9C\x9F"};
    std::vector<std::string> argv = {"layer_probe", "args"};  // a bare name, found beside this test
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const RunResult run = run_command(argv);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> expected = {probe, "args"};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(lines_of(run.out), expected);
}

TEST(Process, ReportsCountTowardsTheExitCodeAndTheQuestionDefaultsToNo) {
    // No display here: the message box fails at once, as a dismissed one would.
    const RunResult reported = run_command({probe_path(), "report", "photos\\a.jpg"}, "", {"DISPLAY="});
    EXPECT_EQ(reported.exit_code, 1) << "one report makes the exit code 1";
    const RunResult asked = run_command({probe_path(), "ask", "a.jpg"}, "", {"DISPLAY="});
    EXPECT_EQ(lines_of(asked.out), std::vector<std::string>{"no"}) << "only Yes overwrites";
    EXPECT_EQ(plat::exit_code(), 0) << "nothing reported in this process";
}

// ---- String resources --------------------------------------------------------------

TEST(StringResources, ComeFromTheStringTableAndMatchTheList) {
    for (const plat::StringResource& entry : kLayerTestStrings) {
        const char16_t* loaded = plat::string_resource(entry.id, u"not from the resource");
        ASSERT_NE(loaded, nullptr) << "id " << entry.id << " is missing from the STRINGTABLE";
        EXPECT_EQ(std::u16string(loaded), entry.text) << "id " << entry.id;
    }
    for (const plat::StringResource& entry : kFolioStrings) {
        const char16_t* loaded = plat::find_string(kFolioStrings, entry.id);
        ASSERT_NE(loaded, nullptr) << "folio's id " << entry.id;
        EXPECT_NE(loaded, entry.text) << "read from the resource, not the compiled-in table";
        EXPECT_EQ(std::u16string(loaded), entry.text) << "folio's id " << entry.id;
    }
    EXPECT_EQ(std::u16string(plat::find_string(kFolioStrings, kStringRgbProfile)), u"data\\sRGB.icc");
    EXPECT_EQ(plat::string_resource(7999, u"compiled in"), nullptr) << "an id the STRINGTABLE lacks";
    EXPECT_EQ(plat::find_string(kFolioStrings, 7001), nullptr) << "an id folio's table lacks";
}

}  // namespace
