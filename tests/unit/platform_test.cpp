// The layer's behaviour that is the same on Linux and Windows. The Windows tests
// run under the Japanese ANSI code page, so CP932 is the code page on both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/output_file.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

// Turns test paths, which TempDir builds as UTF-8 strings, into the UTF-16 the layer takes.
std::u16string wide(const std::string& utf8_text) { return plat::utf8_to_utf16(utf8_text); }

// Each case pairs a pattern with a name: '*' spans any run, including none, as "*.jp*g" against
// "c.jpgg" shows; '?' takes exactly one character, and letter case never counts.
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
    // The failure message turns both strings back into UTF-8 so gtest can print them.
    for (const Case& c : cases)
        EXPECT_EQ(plat::wildcard_match(c.pattern, c.name), c.matches)
            << plat::utf16_to_utf8(c.pattern) << " against " << plat::utf16_to_utf8(c.name);
}

TEST(Wildcard, ListingSkipsNonMatchingNamesAndDotEntries) {
    TempDir dir;
    for (const char* name : {"a.JPG", "b.jpeg", "c.jpgg", "d.jpe", "e.png"}) write_file(dir / name, "x");
    plat::DirListing listing;
    // dir_open takes the folder and the pattern apart, and dir_next then gives only the matching
    // names, so the five files come down to the three the table above accepts.
    ASSERT_TRUE(plat::dir_open(listing, wide(dir.path()).c_str(), u"*.jp*g"));
    std::vector<std::string> names;
    // Each name is written into this buffer of 260 units; dir_next returns false once no entries
    // are left.
    char16_t name[260];
    while (plat::dir_next(listing, name, 260)) names.push_back(plat::utf16_to_utf8(name));
    // Sorted so the test does not depend on the order in which the folder gives its entries.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.JPG", "b.jpeg", "c.jpgg"}));

    // A folder that does not exist already fails at dir_open, before any dir_next.
    plat::DirListing missing;
    EXPECT_FALSE(plat::dir_open(missing, wide(dir / "nowhere").c_str(), u"*"));
}

// Each byte that is not part of valid UTF-8 becomes one lone low surrogate, 0xDC00 plus the byte,
// as "\xFF" becomes 0xDCFF, so utf16_to_utf8 can give back the very same bytes.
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
        // Both directions are checked for every case, so the conversion must lose nothing for
        // invalid input either.
        EXPECT_EQ(plat::utf8_to_utf16(c.bytes), c.units);
        EXPECT_EQ(plat::utf16_to_utf8(c.units), c.bytes);
    }
}

// A two-byte CP932 character whose second byte is a backslash must convert as one character both
// ways, while a real backslash stays one byte.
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
        // wide_to_ansi returns the bytes written counting the terminating zero, hence size() + 1:
        // "abc" gives 4.
        std::size_t n = plat::wide_to_ansi(c.text.c_str(), out, sizeof out);
        ASSERT_EQ(n, c.ansi.size() + 1);
        EXPECT_EQ(std::string(out), c.ansi);
        char16_t back[16];
        // ansi_to_wide is given an explicit byte count and returns the UTF-16 units written, with
        // no terminator counted.
        std::size_t units = plat::ansi_to_wide(c.ansi.data(), c.ansi.size(), back, 16);
        EXPECT_EQ(std::u16string(back, units), c.text);
    }
}

// Bytes that are no character of CP932 read as Windows' conversion reads them,
// on every system: the same bytes make the same text, and the same documents.
TEST(AnsiCodePage, BytesTheCodePageLacksReadAsWindowsReadsThem) {
    // Each case names its kind of byte sequence and gives the bytes and the text they must read as
    // on every system.
    struct Case {
        const char* name;
        std::string ansi;
        std::u16string text;
    } cases[] = {
        {"a lead byte at the end", "x\x81", u"x\x30FB"},
        {"a lead byte takes the next byte with it", "\x81\x20" "A", u"\x30FB" "A"},
        {"but never a zero", std::string("\x81\0", 2), std::u16string(u"\x30FB\0", 2)},
        {"an unassigned pair", "\x85\x40|\xEB\x40|\xEA\xA5", u"\x30FB|\x30FB|\x30FB"},
        {"the default character itself", "\x81\x45", u"\x30FB"},
        {"single bytes no character uses", "\x80\xA0\xFD\xFE\xFF", u"\x0080\xF8F0\xF8F1\xF8F2\xF8F3"},
        {"a user-defined character", "\xF0\x40", u"\xE000"},
        {"NEC's selection of IBM's kanji", "\xED\x95\x8E\x52", u"\xFA11\x5C71"},  // 﨑山
    };
    for (const Case& c : cases) {
        char16_t back[16];
        const std::size_t units = plat::ansi_to_wide(c.ansi.data(), c.ansi.size(), back, 16);
        EXPECT_EQ(std::u16string(back, units), c.text) << c.name;
    }
    // The code points of the unused single bytes go back to those bytes.
    char out[16];
    // Seven bytes plus the terminating zero make 8; the last character, the one that unreadable
    // pairs read as, is written back as its own two bytes.
    ASSERT_EQ(plat::wide_to_ansi(u"\x0080\xF8F0\xF8F1\xF8F2\xF8F3\x30FB", out, sizeof out), 8u);
    EXPECT_EQ(std::string(out), "\x80\xA0\xFD\xFE\xFF\x81\x45");
}

// A character CP932 cannot hold becomes one '?', never a similar-looking letter.
TEST(AnsiCodePage, UnrepresentableCharactersBecomeQuestionMarks) {
    struct Case {
        std::u16string text;
        std::string ansi;
    } cases[] = {
        {u"b\x0E01", "b?"},          // Thai
        {u"caf\xE9", "caf?"},        // no best fit: never "cafe"
        {u"\x0101" "bc", "?bc"},     // a with macron: never "a"
    };
    for (const Case& c : cases) {
        char out[16];
        // Only a nonzero count is required here; the content check below catches any substitution.
        ASSERT_GT(plat::wide_to_ansi(c.text.c_str(), out, sizeof out), 0u);
        EXPECT_EQ(std::string(out), c.ansi) << "for " << plat::utf16_to_utf8(c.text);
    }
}

TEST(AnsiCodePage, RefusesOutputThatDoesNotFit) {
    char out[4];
    // out holds four bytes, so "abcd" needs five with its terminating zero and gives 0 instead of
    // a cut string, while "abc" fits exactly and gives 4.
    EXPECT_EQ(plat::wide_to_ansi(u"abcd", out, sizeof out), 0u);
    EXPECT_EQ(plat::wide_to_ansi(u"abc", out, sizeof out), 4u);
    char16_t back[2];
    // Three units do not fit into two, so ansi_to_wide likewise returns 0.
    EXPECT_EQ(plat::ansi_to_wide("abc", 3, back, 2), 0u);
}

// One File object is reused across all opens and the close below.
TEST(Files, OpenModesBehaveAsTheirNamesSay) {
    TempDir dir;
    std::u16string path = wide(dir / "f.bin");
    plat::File f;
    EXPECT_FALSE(plat::file_open(f, path.c_str(), plat::OpenMode::read_existing));
    ASSERT_TRUE(plat::file_open(f, path.c_str(), plat::OpenMode::create_new));
    EXPECT_TRUE(plat::file_write(f, "12345", 5));
    EXPECT_TRUE(plat::file_close(f));
    // create_new refuses a name that exists, even after the file was closed.
    EXPECT_FALSE(plat::file_open(f, path.c_str(), plat::OpenMode::create_new));
    ASSERT_TRUE(plat::file_open(f, path.c_str(), plat::OpenMode::read_existing));
    EXPECT_EQ(plat::file_size(f), 5);
    // Offset 3 from the start is the fourth byte of "12345", so the single byte read is '4'.
    EXPECT_TRUE(plat::file_seek(f, 3, plat::SeekFrom::begin));
    char c = 0;
    EXPECT_TRUE(plat::file_read_exact(f, &c, 1));
    EXPECT_EQ(c, '4');
    // After that read the position is 4; going back 10 would pass the start, so the seek fails.
    EXPECT_FALSE(plat::file_seek(f, -10, plat::SeekFrom::current));
}

TEST(Files, RenameReplacesOnlyWhenAsked) {
    TempDir dir;
    write_file(dir / "out.pdf", "earlier document");
    write_file(dir / "new", "new document");
    EXPECT_FALSE(plat::file_rename(wide(dir / "new").c_str(), wide(dir / "out.pdf").c_str(), false))
        << "without replace an existing file stays";
    EXPECT_EQ(read_file(dir / "out.pdf"), "earlier document");
    ASSERT_TRUE(plat::file_rename(wide(dir / "new").c_str(), wide(dir / "out.pdf").c_str(), true));
    EXPECT_EQ(read_file(dir / "out.pdf"), "new document");
    EXPECT_FALSE(file_exists(dir / "new"));
    write_file(dir / "second", "second");
    // Without replace, a free destination name is accepted.
    EXPECT_TRUE(plat::file_rename(wide(dir / "second").c_str(), wide(dir / "free").c_str(), false));
    EXPECT_EQ(read_file(dir / "free"), "second");
    EXPECT_FALSE(plat::file_rename(wide(dir / "gone").c_str(), wide(dir / "other").c_str(), true))
        << "nothing to move";
}

// file_attributes gives 0 when nothing stands at a name, attr_exists alone for a file and
// attr_exists | attr_folder for a folder.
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
    // Once removed, the folder cannot be entered, so dir_change fails.
    EXPECT_FALSE(plat::dir_change(sub.c_str()));
}

// map_file is given the size to map: 12 is the length of "mapped bytes", and a zero-length file
// still yields a view that counts as mapped, with size 0.
TEST(Mapping, MapsWholeFilesIncludingEmptyOnes) {
    TempDir dir;
    write_file(dir / "m", "mapped bytes");
    write_file(dir / "e", "");
    plat::File f;
    plat::MappedView view;
    ASSERT_TRUE(plat::file_open(f, wide(dir / "m").c_str(), plat::OpenMode::read_existing));
    ASSERT_TRUE(plat::map_file(f, 12, view));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.data()), view.size()), "mapped bytes");
    // The same File and MappedView are opened and mapped again for the second file.
    ASSERT_TRUE(plat::file_open(f, wide(dir / "e").c_str(), plat::OpenMode::read_existing));
    ASSERT_TRUE(plat::map_file(f, 0, view));
    EXPECT_TRUE(view.is_mapped());
    EXPECT_EQ(view.size(), 0u);
}

// ---- Outputs -------------------------------------------------------------------

TEST(Output, NothingReachesTheFinalNameUntilTheCommit) {
    // An earlier document stands at the final name throughout, to show that writes go elsewhere
    // until output_commit.
    TempDir dir;
    const std::u16string final_path = wide(dir / "out.pdf");
    write_file(dir / "out.pdf", "the earlier good document");
    {
        // Leaving this scope without a commit abandons the output; the listing below shows its
        // temporary file gone.
        plat::OutputFile out;
        ASSERT_TRUE(plat::output_create(out, final_path.c_str()));
        ASSERT_TRUE(plat::file_write(out.file(), "half", 4));
        EXPECT_EQ(read_file(dir / "out.pdf"), "the earlier good document");
    }  // abandoned
    EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"out.pdf"})) << "the temporary file is gone";
    EXPECT_EQ(read_file(dir / "out.pdf"), "the earlier good document");

    plat::OutputFile out;
    ASSERT_TRUE(plat::output_create(out, final_path.c_str()));
    ASSERT_TRUE(plat::file_write(out.file(), "new", 3));
    // The one entry in the folder afterwards shows that this failed commit also left no temporary
    // file.
    EXPECT_FALSE(plat::output_commit(out, false)) << "without replace an existing file stays";
    EXPECT_EQ(read_file(dir / "out.pdf"), "the earlier good document");
    EXPECT_EQ(list_folder(dir.path()).size(), 1u);
    // The same OutputFile takes a fresh output_create after the failed commit.
    ASSERT_TRUE(plat::output_create(out, final_path.c_str()));
    ASSERT_TRUE(plat::file_write(out.file(), "new", 3));
    EXPECT_TRUE(plat::output_commit(out, true));
    EXPECT_EQ(read_file(dir / "out.pdf"), "new");
    EXPECT_EQ(list_folder(dir.path()).size(), 1u);
}

// A file saved at the name after the look: the move without replacing says
// the name was taken and keeps the finished document for another try; the
// identity tells the file looked at from the one standing there after a move,
// and shows the read-only attribute (Windows) or mode (Linux), which a move
// allowed to replace still gets past.
TEST(Output, ANameTakenMeanwhileIsToldAndTheDocumentWaitsForAnotherMove) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::u16string final_path = wide(dir / "out.pdf");
    plat::OutputFile out;
    ASSERT_TRUE(plat::output_create(out, final_path.c_str()));
    ASSERT_TRUE(plat::file_write(out.file(), "new", 3));
    ASSERT_TRUE(write_file(dir / "out.pdf", "the user's"));
    // Unlike the failed commit above, output_move without replace keeps the temporary file, so two
    // entries stand in the folder.
    EXPECT_EQ(plat::output_move(out, false), plat::Commit::name_taken);
    EXPECT_EQ(read_file(dir / "out.pdf"), "the user's");
    EXPECT_EQ(list_folder(dir.path()).size(), 2u) << "the finished document waits beside it";

    // Taking away all write permission makes the standing file read-only, which look_at_name must
    // report.
    fs::permissions(dir / "out.pdf", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    plat::FileIdentity looked, again, after;
    ASSERT_EQ(plat::look_at_name(final_path.c_str(), &looked), plat::NameHolds::file);
    ASSERT_EQ(plat::look_at_name(final_path.c_str(), &again), plat::NameHolds::file);
    // 10 is the length of "the user's".
    EXPECT_EQ(looked.size, 10);
    EXPECT_TRUE(looked.read_only);
    EXPECT_TRUE(looked == again) << "nothing changed between two looks";

    // With replace allowed the move gets past the read-only file, and only the moved document
    // remains.
    EXPECT_EQ(plat::output_move(out, true), plat::Commit::done);
    EXPECT_EQ(read_file(dir / "out.pdf"), "new");
    EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"out.pdf"}));
    ASSERT_EQ(plat::look_at_name(final_path.c_str(), &after), plat::NameHolds::file);
    EXPECT_FALSE(after == looked) << "another file stands at the name";
    EXPECT_FALSE(after.read_only);
}

// Two outputs for one final name get separate temporary files: second commits first, then first
// replaces it, so the name holds "first" whole.
TEST(Output, ConcurrentWritersEachGetTheirOwnTemporaryFile) {
    TempDir dir;
    const std::u16string final_path = wide(dir / "same.pdf");
    plat::OutputFile first, second;
    ASSERT_TRUE(plat::output_create(first, final_path.c_str()));
    ASSERT_TRUE(plat::output_create(second, final_path.c_str()));
    ASSERT_TRUE(plat::file_write(first.file(), "first", 5));
    ASSERT_TRUE(plat::file_write(second.file(), "second", 6));
    ASSERT_TRUE(plat::output_commit(second, true));
    ASSERT_TRUE(plat::output_commit(first, true));
    EXPECT_EQ(read_file(dir / "same.pdf"), "first") << "whole, never a mixture";
    EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"same.pdf"}));
    plat::OutputFile nowhere;
    // Creation fails when the final name's folder does not exist, and for an empty path.
    EXPECT_FALSE(plat::output_create(nowhere, wide(dir / "missing/x.pdf").c_str()));
    EXPECT_FALSE(plat::output_create(nowhere, u""));
}

// A folder stands at the final name: output_create still succeeds, but the commit with replace
// fails, the folder survives and the temporary file is gone.
TEST(Output, AFailedCloseOrMoveLeavesNothing) {
    TempDir dir;
    ASSERT_TRUE(plat::dir_create(wide(dir / "taken.pdf").c_str()));
    plat::OutputFile out;
    ASSERT_TRUE(plat::output_create(out, wide(dir / "taken.pdf").c_str()));
    ASSERT_TRUE(plat::file_write(out.file(), "x", 1));
    EXPECT_FALSE(plat::output_commit(out, true)) << "a folder at the name is not replaced";
    EXPECT_TRUE(is_directory(dir / "taken.pdf"));
    EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"taken.pdf"}));
}

TEST(Paths, JoinRefusesMoreThan259Units) {
    char16_t out[plat::kPathCapacity];
    std::u16string a(200, u'a'), b(59, u'b');
    // The result is 259 units, exactly the two parts' lengths added, so 259 is accepted, and a
    // third part goes over and is refused.
    EXPECT_TRUE(plat::path_join(out, a.c_str(), b.c_str()));
    EXPECT_EQ(plat::wide_length(out), 259u);
    EXPECT_FALSE(plat::path_join(out, a.c_str(), b.c_str(), u"c"));
    // A refused join leaves out as an empty string, not a partial path.
    EXPECT_EQ(out[0], 0);
    // equals_ignoring_case compares a wide string with a narrow one; letter case is ignored, but
    // strings of different lengths never match.
    EXPECT_TRUE(plat::equals_ignoring_case(u".JpEg", ".jpeg"));
    EXPECT_FALSE(plat::equals_ignoring_case(u".jpe", ".jpeg"));
}

}  // namespace
