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

std::string f2(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

PageEntry entry(double w, double h, const std::u16string& name) {
    PageEntry e{};
    e.width = w;
    e.height = h;
    name.copy(e.name, name.size());
    return e;
}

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

TEST(ContactSheetTest, ThumbnailCommandOfAPortraitPhoto) {
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 13);
    std::string out;
    append_thumbnail(out, place_thumbnail(grid, 1, 4, 480, 640), 12, 1, "IMG_0012.JPG", CaptionFont::latin);
    // The caption is clipped to column 4's box (from 428.03, 3 cm wide) and fits
    // without squeezing; a Latin name is set in Helvetica, /F1.
    EXPECT_EQ(out,
              "q 63.78 0 0 85.04 438.66 372.05 cm /Im12 Do Q\r"
              "q 428.03 358.05 85.04 12.00 re W n BT /F1 6 Tf 438.66 360.05 Td (IMG_0012.JPG) Tj ET Q\r");
}

TEST(ContactSheetTest, CaptionsWiderThanTheirColumnAreSqueezedIntoIt) {
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 3);
    struct Case {
        const char* name;
        double w, h;
        CaptionFont font;
        bool squeezed;
    };
    const Case cases[] = {
        // A camera's name fits a landscape column in either font.
        {"IMG_20240101_120001.jpg", 4, 3, CaptionFont::latin, false},
        {"IMG_20240101_120001.jpg", 4, 3, CaptionFont::gothic, false},
        {"IMG_20240101_120001_HDR_PANORAMA_final_version.jpg", 4, 3, CaptionFont::latin, true},
        {"IMG_20240101_120001_HDR_PANORAMA_final_version.jpg", 4, 3, CaptionFont::gothic, true},
        // From a portrait picture's edge less room is left: enough for Helvetica's
        // narrower digits, not for the Gothic font's.
        {"IMG_20240101_120001.jpg", 3, 4, CaptionFont::latin, false},
        {"IMG_20240101_120001.jpg", 3, 4, CaptionFont::gothic, true},
        // Each font by its own widths: sixty i (222 in Helvetica, 270 in the
        // Gothic font) take 79.92 points of the column's 85.04 in one, 97.20 in the other.
        {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 4, 3, CaptionFont::latin, false},
        {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 4, 3, CaptionFont::gothic, true},
    };
    for (const Case& c : cases) {
        std::string out;
        const Thumbnail t = place_thumbnail(grid, 0, 1, c.w, c.h);
        append_thumbnail(out, t, 0, 1, c.name, c.font);
        const bool latin = c.font == CaptionFont::latin;
        EXPECT_NE(out.find(latin ? "BT /F1 6 Tf" : "BT /F0 6 Tf"), std::string::npos) << out;
        const std::size_t tz = out.find(" Tz ");
        EXPECT_EQ(tz != std::string::npos, c.squeezed) << c.name << ": " << out;
        if (tz == std::string::npos) continue;
        // The squeezed width ends at the box's right edge: the scale times the
        // natural width (6 pt text at the font's widths) is the room left.
        const double scale = std::atof(out.c_str() + out.rfind(' ', tz - 1) + 1) / 100.0;
        const double room = t.box_left + kThumbnailBox - t.x;
        const double natural =
            (latin ? helvetica_literal_width(c.name) : gothic_literal_width(c.name)) * 6.0 / 1000.0;
        EXPECT_NEAR(scale * natural, room, 0.01) << c.name;
    }
}

TEST(ContactSheetTest, PagesTakeFortyImagesEachInTableOrder) {
    std::vector<PageEntry> images;
    for (int i = 0; i < 41; ++i) images.push_back(entry(640, 480, u"p" + std::u16string(1, u'0' + i % 10) + u".jpg"));
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 41);

    const std::string first = sheet_page_content(grid, images.data(), nullptr, 41, 0);
    EXPECT_EQ(count_occurrences(first, " Do Q\r"), 40u);
    EXPECT_NE(first.find("/Im0 Do"), std::string::npos);
    EXPECT_NE(first.find("q 85.04 0 0 63.78 725.67 53.15 cm /Im39 Do Q\r"), std::string::npos);
    EXPECT_EQ(first.find("/Im40 "), std::string::npos);

    const std::string second = sheet_page_content(grid, images.data(), nullptr, 41, 40);
    EXPECT_EQ(second,
              "q 85.04 0 0 63.78 31.18 478.35 cm /Im40 Do Q\r"
              "q 31.18 464.35 85.04 12.00 re W n BT /F1 6 Tf 31.18 466.35 Td (p0.jpg) Tj ET Q\r");
}

TEST(ContactSheetTest, CaptionsAreEscapedAndLongOnesAreWrittenWhole) {
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 2);
    std::vector<PageEntry> images = {entry(4, 3, u"a(1).jpg"), entry(4, 3, u"back\\slash).jpg")};
    const std::string content = sheet_page_content(grid, images.data(), nullptr, 2, 0);
    EXPECT_NE(content.find("(a\\(1\\).jpg) Tj"), std::string::npos) << content;
    EXPECT_NE(content.find("(back\\\\slash\\).jpg) Tj"), std::string::npos) << content;

    // Forty names of 100 characters: far more than a small fixed buffer would hold.
    std::vector<PageEntry> long_names;
    for (int i = 0; i < 40; ++i) {
        std::u16string name(96, u'a' + i % 26);
        name += u".jpg";
        long_names.push_back(entry(4, 3, name));
    }
    const std::string page = sheet_page_content(grid, long_names.data(), nullptr, 40, 0);
    EXPECT_EQ(count_occurrences(page, " Tj ET Q\r"), 40u);
    for (int i = 0; i < 40; ++i) {
        const std::string caption = "(" + std::string(96, static_cast<char>('a' + i % 26)) + ".jpg) Tj ET Q\r";
        EXPECT_NE(page.find(caption), std::string::npos) << "caption " << i << " is missing or cut";
    }
    EXPECT_GT(page.size(), 4096u);
}

}  // namespace

TEST(ContactSheetTest, LatinNamesAreSetInHelveticaAndJapaneseOnesInTheGothicFont) {
    const SheetGrid grid = sheet_grid(kSheetWidth, kSheetHeight, 4);
    std::vector<PageEntry> images = {entry(4, 3, u"caf\u00E9.jpg"), entry(4, 3, u"\u6771\u4EAC\u301C\u5927\u962A.jpg"),
                                     entry(4, 3, u"a\u0085b.jpg"), entry(4, 3, u"\u00A3_\u5199.jpg")};
    const std::string content = sheet_page_content(grid, images.data(), nullptr, 4, 0);
    const char* expected[] = {
        "BT /F1 6 Tf 31.18 466.35 Td (caf\xE9.jpg) Tj",                                      // WinAnsi byte
        "BT /F0 6 Tf 130.39 466.35 Td (\x93\x8C\x8B\x9E\x81\x60\x91\xE5\x8D\xE3.jpg) Tj",  // the wave dash as ～
        "BT /F1 6 Tf 229.61 466.35 Td (a?b.jpg) Tj",                                          // no glyph for U+0085
        "BT /F0 6 Tf 328.82 466.35 Td (\x81\x92_\x8E\xCA.jpg) Tj",                           // £ as ￡ beside 写
    };
    for (const char* e : expected) EXPECT_NE(content.find(e), std::string::npos) << e << "\nin\n" << content;
}
