#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/path.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& utf8_text) { return plat::utf8_to_utf16(utf8_text); }

TEST(Wildcard, MatchesLikeWindowsWithoutRegardToCase) {
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    } cases[] = {
        {u"*.jp*g", u"a.JPG", true},   {u"*.jp*g", u"b.jpeg", true}, {u"*.jp*g", u"c.jpgg", true},
        {u"*.jp*g", u"d.jpe", false},  {u"*.jp*g", u"e.png", false}, {u"*.jp*g", u"jpg", false},
        {u"?.pdf", u"a.PDF", true},    {u"?.pdf", u"ab.pdf", false}, {u"*", u"anything", true},
        {u"a*b*c", u"aXbYbZc", true},  {u"a*b*c", u"aXbYbZ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::wildcard_match(c.pattern, c.name), c.matches)
            << plat::utf16_to_utf8(c.pattern) << " against " << plat::utf16_to_utf8(c.name);
}

TEST(Wildcard, ListingSkipsNonMatchingNamesAndDotEntries) {
    TempDir dir;
    for (const char* name : {"a.JPG", "b.jpeg", "c.jpgg", "d.jpe", "e.png"}) write_file(dir / name, "x");
    plat::DirListing listing;
    ASSERT_TRUE(plat::dir_open(listing, wide(dir.path()).c_str(), u"*.jp*g"));
    std::vector<std::string> names;
    char16_t name[260];
    while (plat::dir_next(listing, name, 260)) names.push_back(plat::utf16_to_utf8(name));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.JPG", "b.jpeg", "c.jpgg"}));

    plat::DirListing missing;
    EXPECT_FALSE(plat::dir_open(missing, wide(dir / "nowhere").c_str(), u"*"));
}

TEST(Utf8, InvalidBytesRoundTripThroughLoneSurrogates) {
    struct Case {
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"a\xFF" "b", u"a\xDCFF" "b"},
        {"\xC0\xAF", u"\xDCC0\xDCAF"},               // overlong slash
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},     // an encoded surrogate
        {"\xE6\x97\xA5", u"\x65E5"},                 // valid: U+65E5
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},       // valid: U+1F600 as a pair
        {"\xE6\x97", u"\xDCE6\xDC97"},               // cut short at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::utf8_to_utf16(c.bytes), c.units);
        EXPECT_EQ(plat::utf16_to_utf8(c.units), c.bytes);
    }
}

TEST(Utf8, FileWithInvalidNameOpensThroughTheLayer) {
    TempDir dir;
    std::string name = dir / "bad\xFFname.txt";
    write_file(name, "hello");
    plat::File file;
    ASSERT_TRUE(plat::file_open(file, wide(name).c_str(), plat::OpenMode::read_existing));
    char buffer[8];
    EXPECT_TRUE(plat::file_read_exact(file, buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "hello");
}

TEST(AnsiCodePage, ConvertsBothWaysIncludingTrailByte5C) {
    struct Case {
        std::u16string text;
        std::string ansi;
    } cases[] = {
        {u"abc", "abc"},
        {u"\x65E5\x672C", "\x93\xFA\x96\x7B"},  // 日本
        {u"\x30BD", "\x83\x5C"},                  // ソ: second byte is a backslash
        {u"\x8868", "\x95\x5C"},                  // 表
        {u"a\\b", "a\\b"},                        // a backslash stays a backslash
        {u"\xFF71", "\xB1"},                      // half-width katakana: one byte
    };
    for (const Case& c : cases) {
        char out[16];
        std::size_t n = plat::wide_to_ansi(c.text.c_str(), out, sizeof out);
        ASSERT_EQ(n, c.ansi.size() + 1);
        EXPECT_EQ(std::string(out), c.ansi);
        char16_t back[16];
        std::size_t units = plat::ansi_to_wide(c.ansi.data(), c.ansi.size(), back, 16);
        EXPECT_EQ(std::u16string(back, units), c.text);
    }
}

TEST(AnsiCodePage, UnrepresentableCharactersBecomeQuestionMarks) {
    char out[16];
    ASSERT_GT(plat::wide_to_ansi(u"a\xD83D\xDE00" "b\x0E01", out, sizeof out), 0u);  // emoji, Thai
    EXPECT_EQ(std::string(out), "a?b?");
    char16_t back[8];
    std::size_t units = plat::ansi_to_wide("x\x81", 2, back, 8);  // a lead byte without its trail
    EXPECT_EQ(std::u16string(back, units), u"x?");
}

TEST(AnsiCodePage, RefusesOutputThatDoesNotFit) {
    char out[4];
    EXPECT_EQ(plat::wide_to_ansi(u"abcd", out, sizeof out), 0u);
    EXPECT_EQ(plat::wide_to_ansi(u"abc", out, sizeof out), 4u);
    char16_t back[2];
    EXPECT_EQ(plat::ansi_to_wide("abc", 3, back, 2), 0u);
}

TEST(TimeZone, BaseBiasIgnoresDaylightSaving) {
    struct Case {
        const char* tz;
        int bias;
    } cases[] = {{"JST-9", -540}, {"EST5EDT,M3.2.0,M11.1.0", 300}, {"IST-5:30", -330},
                 {"NST3:30NDT,M3.2.0,M11.1.0", 210}, {"UTC0", 0}, {"XXX0:30", 30}};
    const char* saved = getenv("TZ");
    std::string restore = saved ? saved : "";
    for (const Case& c : cases) {
        setenv("TZ", c.tz, 1);
        EXPECT_EQ(plat::zone_base_bias_minutes(), c.bias) << c.tz;
    }
    if (saved) setenv("TZ", restore.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST(Files, OpenModesBehaveAsTheirNamesSay) {
    TempDir dir;
    std::u16string path = wide(dir / "f.bin");
    plat::File f;
    EXPECT_FALSE(plat::file_open(f, path.c_str(), plat::OpenMode::read_existing));
    EXPECT_FALSE(plat::file_open(f, path.c_str(), plat::OpenMode::truncate_existing));
    ASSERT_TRUE(plat::file_open(f, path.c_str(), plat::OpenMode::create_new));
    EXPECT_TRUE(plat::file_write(f, "12345", 5));
    EXPECT_TRUE(plat::file_close(f));
    EXPECT_FALSE(plat::file_open(f, path.c_str(), plat::OpenMode::create_new));
    ASSERT_TRUE(plat::file_open(f, path.c_str(), plat::OpenMode::read_existing));
    EXPECT_EQ(plat::file_size(f), 5);
    EXPECT_TRUE(plat::file_seek(f, 3, plat::SeekFrom::begin));
    char c = 0;
    EXPECT_TRUE(plat::file_read_exact(f, &c, 1));
    EXPECT_EQ(c, '4');
    EXPECT_FALSE(plat::file_seek(f, -10, plat::SeekFrom::current));
    ASSERT_TRUE(plat::file_open(f, path.c_str(), plat::OpenMode::truncate_existing));
    plat::file_close(f);
    EXPECT_EQ(read_file(dir / "f.bin"), "");
    // A folder is never opened as a file, and backslashes separate like slashes.
    EXPECT_FALSE(plat::file_open(f, wide(dir.path()).c_str(), plat::OpenMode::read_existing));
    write_file(dir / "g.txt", "g");
    EXPECT_TRUE(plat::file_open(f, wide(dir.path() + "\\g.txt").c_str(), plat::OpenMode::read_existing));
}

TEST(Files, WriteToAFullDeviceFails) {
    plat::File f;
    ASSERT_TRUE(plat::file_open(f, u"/dev/full", plat::OpenMode::create_always));
    EXPECT_FALSE(plat::file_write(f, "x", 1));
}

TEST(Folders, AttributesCreateRemoveAndChange) {
    TempDir dir;
    std::u16string sub = wide(dir / "sub");
    EXPECT_EQ(plat::file_attributes(sub.c_str()), 0u);
    ASSERT_TRUE(plat::dir_create(sub.c_str()));
    EXPECT_EQ(plat::file_attributes(sub.c_str()), plat::attr_exists | plat::attr_folder);
    write_file(dir / "sub/x", "x");
    EXPECT_EQ(plat::file_attributes(wide(dir / "sub/x").c_str()), plat::attr_exists);
    EXPECT_FALSE(plat::dir_remove(sub.c_str()));  // not empty
    EXPECT_TRUE(plat::file_remove(wide(dir / "sub/x").c_str()));
    EXPECT_TRUE(plat::dir_remove(sub.c_str()));
    EXPECT_FALSE(plat::dir_change(sub.c_str()));
}

TEST(Mapping, MapsWholeFilesIncludingEmptyOnes) {
    TempDir dir;
    write_file(dir / "m", "mapped bytes");
    write_file(dir / "e", "");
    plat::File f;
    plat::MappedView view;
    ASSERT_TRUE(plat::file_open(f, wide(dir / "m").c_str(), plat::OpenMode::read_existing));
    ASSERT_TRUE(plat::map_file(f, 12, view));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.data()), view.size()), "mapped bytes");
    ASSERT_TRUE(plat::file_open(f, wide(dir / "e").c_str(), plat::OpenMode::read_existing));
    ASSERT_TRUE(plat::map_file(f, 0, view));
    EXPECT_TRUE(view.is_mapped());
    EXPECT_EQ(view.size(), 0u);
}

TEST(Paths, SplitIntoDriveDirectoryBaseAndExtension) {
    struct Case {
        const char16_t* path;
        const char16_t *drive, *dir, *base, *ext;
    } cases[] = {
        {u"C:\\photos\\IMG(1).jpg", u"C:", u"\\photos\\", u"IMG(1)", u".jpg"},
        {u"/tmp/trip.2003", u"", u"/tmp/", u"trip", u".2003"},
        {u"mixed\\sep/name.tar.gz", u"", u"mixed\\sep/", u"name.tar", u".gz"},
        {u"noext", u"", u"", u"noext", u""},
        {u"dir.d/noext", u"", u"dir.d/", u"noext", u""},
        {u"D:\\", u"D:", u"\\", u"", u""},
    };
    for (const Case& c : cases) {
        plat::PathParts parts;
        ASSERT_TRUE(plat::path_split(c.path, &parts));
        EXPECT_EQ(std::u16string(parts.drive), c.drive);
        EXPECT_EQ(std::u16string(parts.dir), c.dir);
        EXPECT_EQ(std::u16string(parts.base), c.base);
        EXPECT_EQ(std::u16string(parts.ext), c.ext);
    }
    std::u16string long_name(256, u'n');
    plat::PathParts parts;
    EXPECT_FALSE(plat::path_split(long_name.c_str(), &parts));
}

TEST(Paths, TitleAndPdfBesideTheInputAndFilesBesideTheProgram) {
    plat::PathParts parts;
    char16_t title[plat::kPathCapacity], pdf[plat::kPathCapacity];
    ASSERT_TRUE(plat::path_split(u"C:\\photos\\Photo.JPG", &parts));
    ASSERT_TRUE(plat::path_title_and_pdf(parts, title, pdf));
    EXPECT_EQ(std::u16string(title), u"Photo.JPG");
    EXPECT_EQ(std::u16string(pdf), u"C:\\photos\\Photo.pdf");
    std::u16string long_dir(251, u'd');
    ASSERT_TRUE(plat::path_split((long_dir + u"/name.jpg").c_str(), &parts));
    EXPECT_FALSE(plat::path_title_and_pdf(parts, title, pdf)) << "259 units and more are refused";
    EXPECT_EQ(title[0], 0);

    char16_t beside[plat::kPathCapacity];
    ASSERT_TRUE(plat::path_beside(u"/opt/suite/bin/folio", u"data\\sRGB.icc", beside));
    EXPECT_EQ(std::u16string(beside), u"/opt/suite/bin/data\\sRGB.icc");
    ASSERT_TRUE(plat::path_beside(u"folio", u"data\\sRGB.icc", beside)) << "a bare name: the current directory";
    EXPECT_EQ(std::u16string(beside), u"data\\sRGB.icc");
    EXPECT_FALSE(plat::path_beside(u"folio", nullptr, beside));
}

TEST(Paths, JoinRefusesMoreThan259Units) {
    char16_t out[plat::kPathCapacity];
    std::u16string a(200, u'a'), b(59, u'b');
    EXPECT_TRUE(plat::path_join(out, a.c_str(), b.c_str()));
    EXPECT_EQ(plat::wide_length(out), 259u);
    EXPECT_FALSE(plat::path_join(out, a.c_str(), b.c_str(), u"c"));
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(plat::equals_ignoring_case(u".JpEg", ".jpeg"));
    EXPECT_FALSE(plat::equals_ignoring_case(u".jpe", ".jpeg"));
}

}  // namespace
