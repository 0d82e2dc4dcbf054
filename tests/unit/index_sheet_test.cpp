// The contact sheet's grid, thumbnails and page content.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "index/contact_sheet.h"
#include "pdfwriter/gothic_metrics.h"
#include "pdfwriter/helvetica_metrics.h"
#include "tests/support/files.h"

namespace {

// Rounds to two decimals as the page content does, so positions are compared as text rather than
// as exact doubles.
std::string f2(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// The zero-initialised entry supplies the name's terminator, since copy adds none; a name must be
// shorter than the name array.
PageEntry entry(double w, double h, const std::u16string& name) {
    PageEntry e{};
    e.width = w;
    e.height = h;
    name.copy(e.name, name.size());
    return e;
}

// Eight columns by five rows give 40 cells a page, so pages is the count divided by 40 and rounded
// up: 41 and 80 take 2, and 300 takes 8. left is 31.18 points, which is 1.1 cm, the first column's
// x.
TEST(ContactSheetTest, A4LandscapeHoldsEightByFive) {
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 41);
    EXPECT_EQ(grid.columns, 8);
    EXPECT_EQ(grid.rows, 5);
    EXPECT_EQ(grid.per_page, 40);
    EXPECT_EQ(grid.pages, 2);
    EXPECT_DOUBLE_EQ(grid.left, 31.18110236220471);
    EXPECT_DOUBLE_EQ(grid.base, 478.3464566929134);

    struct Case {
        int count, pages;
    };
    const Case cases[] = {{1, 1}, {40, 1}, {41, 2}, {80, 2}, {81, 3}, {300, 8}};
    for (const Case& c : cases) EXPECT_EQ(sheet_grid(kSheetWidth, kSheetHeight, c.count).pages, c.pages) << c.count;
}

TEST(ContactSheetTest, ThumbnailsLieWhereTheNumbersTableSays) {
    struct Case {
        int image;
        double w, h;
        const char* sw;
        const char* sh;
        const char* x;
        const char* y;
        const char* caption_y;
    };
    // Columns step by 99.21 points, and rows step 106.30 down from 478.35. A landscape picture
    // fills the 85.04-point box's width: 640 by 480 gives a height of 63.78. A portrait picture is
    // centred across the box: (85.04 - 63.78) / 2 = 10.63, added to 31.18, gives 41.81. Image 40
    // wraps back to the first cell, and captions sit kCaptionDrop below y.
    const Case cases[] = {
        {0, 640, 480, "85.04", "63.78", "31.18", "478.35", "466.35"},
        {0, 480, 640, "63.78", "85.04", "41.81", "478.35", "466.35"},
        {0, 500, 500, "85.04", "85.04", "31.18", "478.35", "466.35"},
        {12, 640, 480, "85.04", "63.78", "428.03", "372.05", "360.05"},
        {12, 480, 640, "63.78", "85.04", "438.66", "372.05", "360.05"},
        {39, 640, 480, "85.04", "63.78", "725.67", "53.15", "41.15"},
        {40, 640, 480, "85.04", "63.78", "31.18", "478.35", "466.35"},
        {0, 100, 300, "28.35", "85.04", "59.53", "478.35", "466.35"},  // 1:3, offset 28.35 in its box
    };
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 41);
    for (const Case& c : cases) {
        // Image 39 is cell 39, which is row 39 / 8 = 4 and column 39 % 8 = 7, the last cell, at
        // (725.67, 53.15).
        const int cell = c.image % grid.per_page;
        const Thumbnail t = place_thumbnail(grid, cell / grid.columns, cell % grid.columns, c.w, c.h);
        const std::string what = "image " + std::to_string(c.image) + " of " + f2(c.w) + " x " + f2(c.h);
        EXPECT_EQ(f2(t.width), c.sw) << what;
        EXPECT_EQ(f2(t.height), c.sh) << what;
        EXPECT_EQ(f2(t.x), c.x) << what;
        EXPECT_EQ(f2(t.y), c.y) << what;
        EXPECT_EQ(f2(t.y - kCaptionDrop), c.caption_y) << what;
    }
}

TEST(ContactSheetTest, ColumnsOfLandscapeImages) {
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 40);
    const char* columns[] = {"31.18", "130.39", "229.61", "328.82", "428.03", "527.24", "626.46", "725.67"};
    const char* rows[] = {"478.35", "372.05", "265.75", "159.45", "53.15"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(f2(place_thumbnail(grid, 0, c, 4, 3).x), columns[c]) << "column " << c;
    for (int r = 0; r < 5; ++r) EXPECT_EQ(f2(place_thumbnail(grid, r, 0, 4, 3).y), rows[r]) << "row " << r;
}

// The clip rectangle starts 2 points below the 360.05 baseline and is 12 points high; each command
// ends in a carriage return.
TEST(ContactSheetTest, ThumbnailCommandOfAPortraitPhoto) {
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 13);
    std::string out;
    // Row 1, column 4, drawn as /Im12; the picture is 63.78 wide, so it starts 10.63 in from the
    // box at 428.03.
    append_thumbnail(out, place_thumbnail(grid, 1, 4, 480, 640), 12, 1, caption_runs(u"IMG_0012.JPG"));
    // The caption is clipped to column 4's box (from 428.03, 3 cm wide) and fits
    // without squeezing; a Latin name is set in Helvetica, /F1.
    EXPECT_EQ(out,
              "q 63.78 0 0 85.04 438.66 372.05 cm /Im12 Do Q\r"
              "q 428.03 358.05 85.04 12.00 re W n BT /F1 6 Tf 438.66 360.05 Td (IMG_0012.JPG) Tj ET Q\r");
}

// A caption is squeezed with a single Tz before its Td when its natural width passes the room
// left. Sixty i's add 2220 units to the 13656 of fifty, giving 95.26 points, which is over 85.04.
TEST(ContactSheetTest, CaptionsWiderThanTheirColumnAreSqueezedIntoIt) {
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 3);
    const std::u16string fifty_i(50, u'i'), sixty_i(60, u'i');
    struct Case {
        std::u16string name;
        double w, h;
        bool squeezed;
    };
    const Case cases[] = {
        {u"IMG_20240101_120001.jpg", 4, 3, false},  // a camera's name fits a landscape column
        {u"IMG_20240101_120001_HDR_PANORAMA_final_version.jpg", 4, 3, true},
        // From a portrait picture's edge less room is left, still enough for
        // Helvetica's digits (556, the Japanese font's 630 would not fit).
        {u"IMG_20240101_120001.jpg", 3, 4, false},
        // Each run by its own font's widths: 写真 2000, _ 556 and fifty i of 222
        // in Helvetica take 81.94 of the column's 85.04 points; in the Japanese
        // font's widths (_ 500, i 270) they would take 96.
        {u"\u5199\u771F_" + fifty_i, 4, 3, false},
        {u"\u5199\u771F_" + sixty_i, 4, 3, true},
        {u"\u6771\u4EAC\u5927\u962A\u6771\u4EAC\u5927\u962A\u6771\u4EAC\u5927\u962A\u6771\u4EAC\u5927.jpg", 4, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.name));
        std::string out;
        // Column 1; a portrait picture starts further right and so leaves less room.
        const Thumbnail t = place_thumbnail(grid, 0, 1, c.w, c.h);
        const std::vector<CaptionRun> runs = caption_runs(c.name.c_str());
        append_thumbnail(out, t, 0, 1, runs);
        // Tz is PDF's horizontal scaling operator, and its operand, a percentage, is the number
        // just before it.
        const std::size_t tz = out.find(" Tz ");
        EXPECT_EQ(tz != std::string::npos, c.squeezed) << out;
        if (tz == std::string::npos) continue;
        EXPECT_EQ(out.find(" Tz ", tz + 1), std::string::npos) << "one scaling for the whole caption: " << out;
        EXPECT_LT(tz, out.find(" Td ")) << out;
        // The squeezed width ends at the box's right edge: the scale times the
        // natural width (6 pt text, each run at its font's widths) is the room left.
        const double scale = std::atof(out.c_str() + out.rfind(' ', tz - 1) + 1) / 100.0;
        // The room runs from the picture's x, where the caption starts, to the box's right edge.
        const double room = t.box_left + kThumbnailBox - t.x;
        double natural = 0;
        for (const CaptionRun& run : runs)
            natural += (run.font == CaptionFont::latin ? helvetica_literal_width(run.text.c_str())
                                                       : gothic_literal_width(run.text.c_str())) *
                       6.0 / 1000.0;
        EXPECT_NEAR(scale * natural, room, 0.01);
    }
}

// The names cycle from p0.jpg to p9.jpg, so image 40 is p0.jpg again.
TEST(ContactSheetTest, PagesTakeFortyImagesEachInTableOrder) {
    std::vector<PageEntry> images;
    for (int i = 0; i < 41; ++i) images.push_back(entry(640, 480, u"p" + std::u16string(1, u'0' + i % 10) + u".jpg"));
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 41);

    // Starting at 0, the page must hold exactly images 0 to 39, out of the 41 in total.
    const std::string first = sheet_page_content(grid, images.data(), nullptr, 41, 0);
    EXPECT_EQ(count_occurrences(first, " Do Q\r"), 40u);
    EXPECT_NE(first.find("/Im0 Do"), std::string::npos);
    EXPECT_NE(first.find("q 85.04 0 0 63.78 725.67 53.15 cm /Im39 Do Q\r"), std::string::npos);
    EXPECT_EQ(first.find("/Im40 "), std::string::npos);

    // Starting at 40, only the one remaining image appears, as exactly its picture line and its
    // caption line.
    const std::string second = sheet_page_content(grid, images.data(), nullptr, 41, 40);
    EXPECT_EQ(second,
              "q 85.04 0 0 63.78 31.18 478.35 cm /Im40 Do Q\r"
              "q 31.18 464.35 85.04 12.00 re W n BT /F1 6 Tf 31.18 466.35 Td (p0.jpg) Tj ET Q\r");
}

TEST(ContactSheetTest, CaptionsAreEscapedAndLongOnesAreWrittenWhole) {
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 2);
    std::vector<PageEntry> images = {entry(4, 3, u"a(1).jpg"), entry(4, 3, u"back\\slash).jpg")};
    const std::string content = sheet_page_content(grid, images.data(), nullptr, 2, 0);
    // Parentheses and backslashes are escaped with a backslash, as PDF literal strings require.
    EXPECT_NE(content.find("(a\\(1\\).jpg) Tj"), std::string::npos) << content;
    EXPECT_NE(content.find("(back\\\\slash\\).jpg) Tj"), std::string::npos) << content;

    // Forty names of 100 characters: far more than a small fixed buffer would hold.
    std::vector<PageEntry> long_names;
    for (int i = 0; i < 40; ++i) {
        std::u16string name(96, u'a' + i % 26);
        name += u".jpg";
        long_names.push_back(entry(4, 3, name));
    }
    // Each caption must appear whole in its own Tj; 40 captions of 100 characters alone pass 4096
    // bytes.
    const std::string page = sheet_page_content(grid, long_names.data(), nullptr, 40, 0);
    EXPECT_EQ(count_occurrences(page, " Tj ET Q\r"), 40u);
    for (int i = 0; i < 40; ++i) {
        const std::string caption = "(" + std::string(96, static_cast<char>('a' + i % 26)) + ".jpg) Tj ET Q\r";
        EXPECT_NE(page.find(caption), std::string::npos) << "caption " << i << " is missing or cut";
    }
    EXPECT_GT(page.size(), 4096u);
}

}  // namespace

// Characters up to U+00FF are set in Helvetica (/F1), the others in the
// Japanese font (/F0), switching fonts inside one text object.
TEST(ContactSheetTest, CaptionsSetLatinRunsInHelveticaAndJapaneseOnesInTheGothicFont) {
    // Each caption starts with a Td at its column's x on row 0. Each change of font is then a new
    // Tf with no Td, so each run continues where the previous one ended.
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 5);
    std::vector<PageEntry> images = {entry(4, 3, u"caf\u00E9.jpg"), entry(4, 3, u"\u6771\u4EAC\u301C\u5927\u962A.jpg"),
                                     entry(4, 3, u"a\u0085b\u0007.jpg"), entry(4, 3, u"\u00A3_\u5199.jpg"),
                                     entry(4, 3, u"\u5199\u771F(1)")};
    const std::string content = sheet_page_content(grid, images.data(), nullptr, 5, 0);
    // U+0085 and U+0007 are under U+00FF, so they stay in /F1, yet each is written as a question
    // mark.
    const char* expected[] = {
        "BT /F1 6 Tf 31.18 466.35 Td (caf\xE9.jpg) Tj ET",  // WinAnsi byte
        // The wave dash as the code page's ～, the extension in Helvetica.
        "BT /F0 6 Tf 130.39 466.35 Td (\x93\x8C\x8B\x9E\x81\x60\x91\xE5\x8D\xE3) Tj /F1 6 Tf (.jpg) Tj ET",
        "BT /F1 6 Tf 229.61 466.35 Td (a?b?.jpg) Tj ET",  // no glyph for control characters
        "BT /F1 6 Tf 328.82 466.35 Td (\xA3_) Tj /F0 6 Tf (\x8E\xCA) Tj /F1 6 Tf (.jpg) Tj ET",
        "BT /F0 6 Tf 428.03 466.35 Td (\x8E\xCA\x90\x5E) Tj /F1 6 Tf (\\(1\\)) Tj ET",
    };
    for (const char* e : expected) EXPECT_NE(content.find(e), std::string::npos) << e << "\nin\n" << content;
}
