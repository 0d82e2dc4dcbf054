// The Linux backend's own behaviour: links, FIFOs and devices, a backslash as an
// ordinary character, file-size limits, SIGBUS under a mapping, TZ, paths without drives.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/path.h"
#include "platform/platform.h"
#include "tests/support/file_limit.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& utf8_text) { return plat::utf8_to_utf16(utf8_text); }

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

// A reader passes a link's file name to the kernel as it stands: the name's
// UTF-8, never the code page's, and for a name that is not UTF-8 its very bytes.
TEST(Utf8, AFileIsNamedByTheBytesTheKernelKnowsItBy) {
    struct Case {
        std::u16string name;
        std::string bytes;
    } cases[] = {
        {u"\xE9.jpg", "\xC3\xA9.jpg"},                 // CP932 has no é: never "?.jpg"
        {u"\xFF21.jpg", "\xEF\xBC\xA1.jpg"},           // Ａ, two bytes in CP932
        {u"\x6771\x4EAC\x301C\x5927\x962A.jpg",       // 東京〜大阪: the wave dash as typed on Linux
         "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x80\x9C\xE5\xA4\xA7\xE9\x98\xAA.jpg"},
        {u"\xD83D\xDCF7 (1).jpg", "\xF0\x9F\x93\xB7 (1).jpg"},  // beyond the BMP: one character
        {u"latin1 \xDCE9t\xDCE9.jpg", "latin1 \xE9t\xE9.jpg"},   // not UTF-8: its own bytes again
        {u"?.jpg", "?.jpg"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(plat::file_name_bytes(c.name.c_str()), c.bytes);
        // Made through the layer, found by the C library under those bytes.
        plat::File f;
        ASSERT_TRUE(plat::file_open(f, (wide(dir.path()) + u"/" + c.name).c_str(), plat::OpenMode::create_new));
        ASSERT_TRUE(plat::file_write(f, c.bytes.data(), c.bytes.size()));
        ASSERT_TRUE(plat::file_close(f));
        EXPECT_EQ(read_file(dir / plat::file_name_bytes(c.name.c_str())), c.bytes) << "another file, or none";
    }
}

TEST(AnsiCodePage, IconvGivesOneQuestionMarkPerCharacter) {
    char out[16];
    ASSERT_GT(plat::wide_to_ansi(u"a\xD83D\xDE00" "b", out, sizeof out), 0u);  // an emoji: one character
    EXPECT_EQ(std::string(out), "a?b");
    // glibc's CP932 would write the yen sign as 0x5C, a backslash: never a look-alike.
    ASSERT_GT(plat::wide_to_ansi(u"\xA5\x203E", out, sizeof out), 0u);
    EXPECT_EQ(std::string(out), "??");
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

TEST(Files, LinksAreFollowedForReadingAndNeverWrittenThrough) {
    TempDir dir;
    write_file(dir / "f.bin", "12345");
    plat::File f;
    // A link to a regular file is opened; create-new never writes through a link.
    ASSERT_EQ(symlink((dir / "f.bin").c_str(), (dir / "link").c_str()), 0);
    EXPECT_TRUE(plat::file_open(f, wide(dir / "link").c_str(), plat::OpenMode::read_existing));
    EXPECT_FALSE(plat::file_open(f, wide(dir / "link").c_str(), plat::OpenMode::create_new));
    EXPECT_EQ(read_file(dir / "f.bin"), "12345");
}

TEST(Files, OnlyRegularFilesAreOpenedForReadingAndNothingBlocks) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir / "zero.jpg").c_str()), 0);
    ASSERT_EQ(symlink((dir / "fifo.jpg").c_str(), (dir / "to-fifo.jpg").c_str()), 0);
    plat::File f;
    // A FIFO would block a plain open until a writer comes: it must fail at once.
    for (const std::string& name : {std::string("fifo.jpg"), std::string("zero.jpg"), std::string("to-fifo.jpg"),
                                    std::string("")})
        EXPECT_FALSE(plat::file_open(f, wide(dir / name).c_str(), plat::OpenMode::read_existing)) << name;
    EXPECT_FALSE(plat::file_open(f, u"/dev/null", plat::OpenMode::read_existing));
}

// What stands at a name, a link not followed: a regular file opened for
// reading, with its identity (a FIFO is never opened, so nothing blocks).
TEST(Files, WhatANameHoldsIsToldWithoutFollowingALink) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "long.pdf", "0123456789abcdefXYZ"));
    ASSERT_TRUE(write_file(dir / "short.pdf", "0123"));
    ASSERT_TRUE(write_file(dir / "read-only.pdf", "01"));
    ASSERT_EQ(chmod((dir / "read-only.pdf").c_str(), 0444), 0);
    ASSERT_EQ(symlink((dir / "long.pdf").c_str(), (dir / "link.pdf").c_str()), 0);
    ASSERT_EQ(mkdir((dir / "folder.pdf").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.pdf").c_str(), 0600), 0);
    struct Case {
        const char* name;
        plat::NameHolds holds;
        std::string content;
        bool read_only;
    };
    for (const Case& c : {Case{"long.pdf", plat::NameHolds::file, "0123456789abcdefXYZ", false},
                          Case{"short.pdf", plat::NameHolds::file, "0123", false},
                          Case{"read-only.pdf", plat::NameHolds::file, "01", true},
                          Case{"link.pdf", plat::NameHolds::link, "", false},
                          Case{"folder.pdf", plat::NameHolds::folder, "", false},
                          Case{"fifo.pdf", plat::NameHolds::other, "", false},
                          Case{"none.pdf", plat::NameHolds::nothing, "", false}}) {
        SCOPED_TRACE(c.name);
        plat::File file;
        plat::FileIdentity identity;
        EXPECT_EQ(plat::look_at_name(wide(dir / c.name).c_str(), &identity, &file), c.holds);
        EXPECT_EQ(file.is_open(), c.holds == plat::NameHolds::file);
        char content[64];
        std::size_t got = 0;
        if (file.is_open()) {
            ASSERT_TRUE(plat::file_read(file, content, sizeof content, &got));
        }
        EXPECT_EQ(std::string(content, got), c.content);
        EXPECT_EQ(identity.size, c.holds == plat::NameHolds::file ? static_cast<std::int64_t>(c.content.size()) : -1);
        EXPECT_EQ(identity.read_only, c.read_only);
    }
}

// The identity tells the file looked at from one put at its name since, even
// of the same size, and stays while nothing changes.
TEST(Files, AFileReplacedAtItsNameHasAnotherIdentity) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "a.pdf", "first"));
    ASSERT_TRUE(write_file(dir / "b.pdf", "other"));
    plat::FileIdentity before, again, after;
    ASSERT_EQ(plat::look_at_name(wide(dir / "a.pdf").c_str(), &before), plat::NameHolds::file);
    ASSERT_EQ(plat::look_at_name(wide(dir / "a.pdf").c_str(), &again), plat::NameHolds::file);
    EXPECT_TRUE(before == again);
    ASSERT_EQ(rename((dir / "b.pdf").c_str(), (dir / "a.pdf").c_str()), 0);
    ASSERT_EQ(plat::look_at_name(wide(dir / "a.pdf").c_str(), &after), plat::NameHolds::file);
    EXPECT_FALSE(before == after);
}

TEST(Files, BackslashIsAnOrdinaryCharacterOfAName) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "a\\b.txt", "name with a backslash"));
    plat::File f;
    EXPECT_TRUE(plat::file_open(f, wide(dir / "a\\b.txt").c_str(), plat::OpenMode::read_existing));
    EXPECT_EQ(read_file(dir / "a\\b.txt"), "name with a backslash");
    EXPECT_FALSE(plat::file_open(f, wide(dir.path() + "\\a\\b.txt").c_str(), plat::OpenMode::read_existing))
        << "a backslash never separates";
    EXPECT_EQ(plat::file_attributes(wide(dir.path() + "\\..").c_str()), 0u);
}

TEST(Files, AFailedWriteIsReportedAtTheLimit) {
    // A file-size limit stands for a full disk.
    TempDir dir;
    plat::File f;
    bool opened = false, wrote = true;
    ASSERT_TRUE(with_file_size_limit(4, [&] {
        opened = plat::file_open(f, wide(dir / "x").c_str(), plat::OpenMode::create_new);
        wrote = plat::file_write(f, "123456", 6);
    }));
    ASSERT_TRUE(opened);
    EXPECT_FALSE(wrote);
}

TEST(Files, RenameReplacesALinkNeverWhatItPointsTo) {
    TempDir dir;
    write_file(dir / "important.txt", "keep me");
    ASSERT_EQ(symlink((dir / "important.txt").c_str(), (dir / "out.pdf").c_str()), 0);
    write_file(dir / "new", "new document");
    EXPECT_FALSE(plat::file_rename(wide(dir / "new").c_str(), wide(dir / "out.pdf").c_str(), false))
        << "a link is something standing at the name";
    ASSERT_TRUE(plat::file_rename(wide(dir / "new").c_str(), wide(dir / "out.pdf").c_str(), true));
    EXPECT_EQ(read_file(dir / "important.txt"), "keep me");
    EXPECT_EQ(read_file(dir / "out.pdf"), "new document");
    EXPECT_FALSE(file_exists(dir / "new"));
}

TEST(Mapping, AFileCutShortUnderItsViewReadsAsZerosAndIsNoLongerIntact) {
    TempDir dir;
    const long page = sysconf(_SC_PAGESIZE);
    write_file(dir / "m", std::string(static_cast<std::size_t>(4 * page), 'm'));
    plat::File f;
    plat::MappedView view;
    ASSERT_TRUE(plat::file_open(f, wide(dir / "m").c_str(), plat::OpenMode::read_existing));
    ASSERT_TRUE(plat::map_file(f, static_cast<std::size_t>(4 * page), view));
    EXPECT_TRUE(view.intact());
    EXPECT_EQ(view.data()[0], 'm');
    ASSERT_EQ(truncate((dir / "m").c_str(), page), 0);  // another process cuts it short
    EXPECT_EQ(view.data()[0], 'm') << "the part still there reads as before";
    EXPECT_EQ(view.data()[2 * page + 5], 0) << "the vanished part reads as zeros instead of raising SIGBUS";
    EXPECT_FALSE(view.intact());
    view.reset();
    ASSERT_TRUE(plat::map_file(f, static_cast<std::size_t>(page), view));
    EXPECT_TRUE(view.intact()) << "a new view starts intact";
}

TEST(Paths, SplitIntoDriveDirectoryBaseAndExtension) {
    struct Case {
        const char16_t* path;
        const char16_t *drive, *dir, *base, *ext;
    } cases[] = {
        // Only '/' separates and there are no drives: the rest is part of a name.
        {u"C:\\photos\\IMG(1).jpg", u"", u"", u"C:\\photos\\IMG(1)", u".jpg"},
        {u"/tmp/trip.2003", u"", u"/tmp/", u"trip", u".2003"},
        {u"mixed\\sep/name.tar.gz", u"", u"mixed\\sep/", u"name.tar", u".gz"},
        {u"noext", u"", u"", u"noext", u""},
        {u"dir.d/noext", u"", u"dir.d/", u"noext", u""},
        {u"dir/back\\slash.d\\x", u"", u"dir/", u"back\\slash", u".d\\x"},
        {u"/", u"", u"/", u"", u""},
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
    ASSERT_TRUE(plat::path_split(u"/photos/Photo.JPG", &parts));
    ASSERT_TRUE(plat::path_title_and_pdf(parts, title, pdf));
    EXPECT_EQ(std::u16string(title), u"Photo.JPG");
    EXPECT_EQ(std::u16string(pdf), u"/photos/Photo.pdf");
    // A name holding backslashes stays one name in this folder.
    ASSERT_TRUE(plat::path_split(u"\\home\\u\\thesis.tex", &parts));
    ASSERT_TRUE(plat::path_title_and_pdf(parts, title, pdf));
    EXPECT_EQ(std::u16string(pdf), u"\\home\\u\\thesis.pdf");
    std::u16string long_dir(251, u'd');
    ASSERT_TRUE(plat::path_split((long_dir + u"/name.jpg").c_str(), &parts));
    EXPECT_FALSE(plat::path_title_and_pdf(parts, title, pdf)) << "259 units and more are refused";
    EXPECT_EQ(title[0], 0);

    char16_t beside[plat::kPathCapacity];
    ASSERT_TRUE(plat::path_beside(u"/opt/suite/bin/folio", u"data\\sRGB.icc", beside));
    EXPECT_EQ(std::u16string(beside), u"/opt/suite/bin/data/sRGB.icc") << "the resource's separator becomes '/'";
    ASSERT_TRUE(plat::path_beside(u"folio", u"data\\sRGB.icc", beside)) << "a bare name: the current directory";
    EXPECT_EQ(std::u16string(beside), u"data/sRGB.icc");
    ASSERT_TRUE(plat::path_beside(u"/opt/odd\\dir/folio", u"data\\sRGB.icc", beside));
    EXPECT_EQ(std::u16string(beside), u"/opt/odd\\dir/data/sRGB.icc") << "the program's own path is left as it is";
    EXPECT_FALSE(plat::path_beside(u"folio", nullptr, beside));
}

}  // namespace
