// The twelve-up sheet's geometry and content stream, without writing a PDF.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dozen/sheet_layout.h"
#include "dozen_expected_sheet.h"
#include "photo/exif.h"

namespace {

// Lays out the upright stream for a photograph of the given pixel size. A negative length from
// sheet_content becomes a marker string that the tests can compare against.
std::string content_for(int pixel_width, int pixel_height) {
    char buffer[dozen::kContentBuffer];
    long length = dozen::sheet_content(dozen::cell_fill(pixel_width, pixel_height), kOrientationUpright, buffer, sizeof buffer);
    if (length < 0) return "(did not fit)";
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Splits only on '\r' and drops anything after the last one, so "a\rb\r" gives {"a", "b"}. Every
// stream line ends with '\r'.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The numbers of one cell line: x y w h (clip) iw ih ox oy (placement).
struct CellLine {
    double x, y, w, h, iw, ih, ox, oy;
};

// Succeeds only if all eight numbers and the tail are read and the tail is exactly "/Im0 Do Q".
// The 31-character width keeps sscanf inside tail.
bool parse_cell(const std::string& line, CellLine* out) {
    char tail[32] = {};
    int n = std::sscanf(line.c_str(), "q %lf %lf %lf %lf re W n %lf 0 0 %lf %lf %lf cm %31[^\n]", &out->x, &out->y,
                        &out->w, &out->h, &out->iw, &out->ih, &out->ox, &out->oy, tail);
    return n == 9 && std::string(tail) == "/Im0 Do Q";
}

TEST(DozenSheetContent, UprightPhotoGivesTheDocumentedStreamByteForByte) {
    const std::string expected = expected_upright_sheet_content();
    ASSERT_EQ(expected.size(), 2240u) << "the hand-worked stream itself should be 2240 bytes";
    const std::string actual = content_for(1200, 1600);
    EXPECT_EQ(actual.size(), 2240u);
    std::vector<std::string> want = lines_of(expected), got = lines_of(actual);
    // Comparing line by line first names the differing line. The whole-string comparison
    // afterwards also catches differences beyond the last '\r'.
    ASSERT_EQ(got.size(), want.size()) << "content:\n" << actual;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(actual, expected);
}

TEST(DozenSheetContent, FirstCellLineReadsAsDocumented) {
    EXPECT_EQ(lines_of(content_for(1200, 1600)).at(0),
              "q 14.17 14.17 85.04 99.21 re W n 85.04 0 0 113.39 14.17 7.09 cm /Im0 Do Q");
}

TEST(DozenSheetContent, SidewaysPhotoIsShiftedLeftByTheSameAmountInEveryColumn) {
    std::vector<std::string> lines = lines_of(content_for(1600, 1200));
    // Twelve cell lines, one "0 w 0 g" line, then twenty cut marks for the 4 by 5 grid corners.
    ASSERT_EQ(lines.size(), 12u + 1u + 20u);
    // At 1600 x 1200 the copy is as high as the cell, 99.21, and 99.21 * 4 / 3 = 132.28 wide. That
    // leaves 47.24 overhanging, half of it, 23.62, on each side, so the origin is 14.17 - 23.62 =
    // -9.45.
    const char* origins[] = {"-9.45", "75.59", "160.63"};
    const char* corners[] = {"14.17", "99.21", "184.25"};
    const char* rows[] = {"14.17", "113.39", "212.60", "311.81"};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 4; ++row) {
            std::string expected = std::string("q ") + corners[column] + " " + rows[row] +
                                   " 85.04 99.21 re W n 132.28 0 0 99.21 " + origins[column] + " " + rows[row] +
                                   " cm /Im0 Do Q";
            EXPECT_EQ(lines[static_cast<std::size_t>(column * 4 + row)], expected)
                << "column " << column + 1 << ", row " << row + 1;
        }
    }
}

// Every copy must cover its cell completely and be centred on it, whatever the
// photograph's proportions; the table covers both cases, the boundary and the
// extreme sizes a frame header can state.
TEST(DozenSheetFill, EveryCopyCoversItsCellAndIsCentred) {
    struct Case {
        int width, height;
        bool wider_than_cell;
    };
    // The cell is 6:7, so 600 x 700 fills it exactly and counts as not wider, while 601 x 700 and
    // 1 x 1 are wider. The 65535 cases are the largest sizes a header can state.
    const Case cases[] = {
        {1200, 1600, false}, {1600, 1200, true}, {6, 7, false},  {30, 35, false}, {600, 700, false},
        {1, 65535, false},   {65535, 1, true},   {65535, 65535, true}, {1, 1, true}, {601, 700, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const dozen::CellFill fill = dozen::cell_fill(c.width, c.height);
        // The tolerance grows with the copy's size, since extreme proportions give copies
        // thousands of points long.
        const double tolerance = 1e-9 * std::fmax(fill.image_width, fill.image_height);
        // The copy keeps the photograph's proportions.
        EXPECT_NEAR(fill.image_width / fill.image_height, static_cast<double>(c.width) / c.height,
                    1e-9 * static_cast<double>(c.width) / c.height);
        // It covers the cell, touching it on two opposite sides.
        EXPECT_GE(fill.image_width, dozen::kCellWidth - tolerance);
        EXPECT_GE(fill.image_height, dozen::kCellHeight - tolerance);
        // A copy wider than the cell fits its height exactly and needs no vertical shift.
        // Otherwise it fits the width exactly and needs no horizontal shift.
        if (c.wider_than_cell) {
            EXPECT_EQ(fill.image_height, dozen::kCellHeight);
            EXPECT_EQ(fill.shift_y, 0.0);
        } else {
            EXPECT_EQ(fill.image_width, dozen::kCellWidth);
            EXPECT_EQ(fill.shift_x, 0.0);
        }
        // What overhangs is cut equally on both sides.
        EXPECT_NEAR(fill.shift_x * 2, fill.image_width - dozen::kCellWidth, tolerance);
        EXPECT_NEAR(fill.shift_y * 2, fill.image_height - dozen::kCellHeight, tolerance);
    }
}

TEST(DozenSheetFill, PhotoOfTheCellsOwnProportionsIsPlacedOnItsCell) {
    // Only the proportions count: 6:7 at any scale leaves no shift.
    for (int scale : {1, 5, 100}) {
        const dozen::CellFill fill = dozen::cell_fill(6 * scale, 7 * scale);
        EXPECT_NEAR(fill.shift_x, 0.0, 1e-9) << "6:7 at scale " << scale;
        EXPECT_NEAR(fill.shift_y, 0.0, 1e-9) << "6:7 at scale " << scale;
    }
    std::vector<std::string> lines = lines_of(content_for(6, 7));
    ASSERT_GE(lines.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        CellLine cell;
        ASSERT_TRUE(parse_cell(lines[i], &cell)) << "not a cell line: " << lines[i];
        // Exact equality holds because corner and origin are printed to two decimals from the same
        // value when the shift is zero.
        EXPECT_EQ(cell.ox, cell.x) << lines[i];
        EXPECT_EQ(cell.oy, cell.y) << lines[i];
        EXPECT_EQ(cell.iw, cell.w) << lines[i];
        EXPECT_EQ(cell.ih, cell.h) << lines[i];
    }
}

TEST(DozenSheetContent, ASmallPhotoGivesTheSameSheetAsALargeOneOfItsProportions) {
    // Both pairs have the same proportions, 6:7 and 3:4, so the streams must match byte for byte.
    EXPECT_EQ(content_for(30, 35), content_for(600, 700));
    EXPECT_EQ(content_for(1200, 1600), content_for(300, 400));
}

TEST(DozenSheetContent, CellsTileTheCentredBlockWithoutGaps) {
    std::vector<std::string> lines = lines_of(content_for(1600, 1200));
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines[12], "0 w 0 g");
    double min_x = 1e9, min_y = 1e9, max_x = -1e9, max_y = -1e9;
    for (std::size_t i = 0; i < 12; ++i) {
        CellLine cell;
        ASSERT_TRUE(parse_cell(lines[i], &cell)) << "not a cell line: " << lines[i];
        min_x = std::fmin(min_x, cell.x);
        min_y = std::fmin(min_y, cell.y);
        max_x = std::fmax(max_x, cell.x + cell.w);
        max_y = std::fmax(max_y, cell.y + cell.h);
    }
    // A 9 x 14 cm block with 5 mm left on every side of the 10 x 15 cm sheet.
    EXPECT_NEAR(min_x, 14.17, 0.006);
    EXPECT_NEAR(min_y, 14.17, 0.006);
    EXPECT_NEAR(dozen::kSheetWidth - max_x, 14.17, 0.02);
    EXPECT_NEAR(dozen::kSheetHeight - max_y, 14.17, 0.02);
}

TEST(DozenSheetContent, CutMarksAreEightPointCrossesOnEveryGridCorner) {
    std::vector<std::string> lines = lines_of(content_for(1200, 1600));
    ASSERT_EQ(lines.size(), 33u);
    const double grid_x[] = {14.17, 99.21, 184.25, 269.29};
    const double grid_y[] = {14.17, 113.39, 212.60, 311.81, 411.02};
    // Cut marks follow the cells and the style line, ordered by column, then row.
    std::size_t i = 13;
    for (double x : grid_x) {
        for (double y : grid_y) {
            double a, b, c, d, e, f, g, h;
            // Each mark is a horizontal stroke from x - 4 to x + 4 at y and a vertical stroke from
            // y - 4 to y + 4 at x.
            int n = std::sscanf(lines[i].c_str(), "%lf %lf m %lf %lf l S %lf %lf m %lf %lf l S", &a, &b, &c, &d, &e,
                                &f, &g, &h);
            ASSERT_EQ(n, 8) << "not a cut mark: " << lines[i];
            EXPECT_NEAR(a, x - 4, 0.006) << lines[i];
            EXPECT_NEAR(c, x + 4, 0.006) << lines[i];
            EXPECT_NEAR(b, y, 0.006) << lines[i];
            EXPECT_NEAR(d, y, 0.006) << lines[i];
            EXPECT_NEAR(e, x, 0.006) << lines[i];
            EXPECT_NEAR(g, x, 0.006) << lines[i];
            EXPECT_NEAR(f, y - 4, 0.006) << lines[i];
            EXPECT_NEAR(h, y + 4, 0.006) << lines[i];
            ++i;
        }
    }
}

TEST(DozenSheetContent, ABufferTooSmallIsReportedNotCut) {
    const std::string whole = content_for(1200, 1600);
    // Even a capacity equal to the stream length fails, because the terminating zero needs one
    // more byte.
    for (std::size_t capacity : {std::size_t{0}, std::size_t{1}, std::size_t{100}, whole.size()}) {
        char buffer[dozen::kContentBuffer];
        long length = dozen::sheet_content(dozen::cell_fill(1200, 1600), kOrientationUpright, buffer, capacity);
        EXPECT_EQ(length, -1) << "capacity " << capacity << " cannot hold " << whole.size() << " bytes and a zero";
    }
    char buffer[dozen::kContentBuffer];
    // With room for the zero, the returned length counts the stream's bytes without it.
    EXPECT_EQ(dozen::sheet_content(dozen::cell_fill(1200, 1600), kOrientationUpright, buffer, whole.size() + 1),
              static_cast<long>(whole.size()));
}

// The largest numbers a frame header can bring still leave the fixed buffer
// far from full.
TEST(DozenSheetContent, ExtremeProportionsFitTheContentBuffer) {
    // The extreme proportions give the longest printed origins, yet the stream still uses less
    // than half the buffer.
    for (auto size : {std::pair<int, int>{65535, 1}, {1, 65535}}) {
        std::string text = content_for(size.first, size.second);
        EXPECT_NE(text, "(did not fit)") << size.first << " x " << size.second;
        EXPECT_LT(text.size(), dozen::kContentBuffer / 2) << size.first << " x " << size.second;
    }
}

}  // namespace
