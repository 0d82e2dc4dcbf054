// The chart's content stream, byte for byte, for sample charts and edge cases.
#include <gtest/gtest.h>

#include <string>

#include "circle/chart_content.h"
#include "circle/chart_data.h"
#include "circle/chart_geometry.h"
#include "tests/support/files.h"

namespace {

std::string content_of(const std::string& file) {
    ChartData data;
    parse_chart_data(data, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    return chart_content(data, kChartPageWidth, kChartPageHeight);
}

// The content split at its carriage returns, for readable failure messages.
std::vector<std::string> lines(const std::string& content) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t cr; (cr = content.find('\r', start)) != std::string::npos; start = cr + 1)
        out.push_back(content.substr(start, cr - start));
    if (start < content.size()) out.push_back(content.substr(start) + " (no carriage return)");
    return out;
}

void expect_lines(const std::string& content, const std::vector<std::string>& want) {
    const std::vector<std::string> got = lines(content);
    for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
        EXPECT_EQ(i < got.size() ? got[i] : "(missing)", i < want.size() ? want[i] : "(none)") << "line " << i + 1;
    }
}

TEST(ChartContentTest, SalesChart) {
    expect_lines(content_of("Sales\nNorth\n60\nSouth\n40\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"),
                 {
                     "0.2 G",
                     "1.00 1.00 0.50 rg 150.24 182.60 m",
                     "91.46 101.70 l 135.84 69.45 198.89 79.44 231.14 123.82 c",
                     "231.14 123.82 l 263.38 168.20 253.40 231.26 209.01 263.50 c",
                     "209.01 263.50 l 191.26 276.40 172.18 282.60 150.24 282.60 c",
                     "b",
                     "1.00 0.50 1.00 rg 150.24 182.60 m",
                     "150.24 282.60 l 95.38 282.60 50.24 237.46 50.24 182.60 c",
                     "50.24 182.60 l 50.24 149.68 64.83 121.04 91.46 101.70 c",
                     "b",
                     "BT /F0 16 Tf 0 g 203.30 156.06 Td (60) Tj ET",
                     "BT /F0 16 Tf 0 g 244.47 140.61 Td (North) Tj ET",
                     "BT /F0 16 Tf 0 g 89.17 193.14 Td (40) Tj ET",
                     "BT /F0 16 Tf 0 g 16.00 208.59 Td (South) Tj ET",
                     "BT /F0 20 Tf 125.24 332.60 Td (Sales) Tj ET",
                 });
}

TEST(ChartContentTest, VotesChart) {
    expect_lines(content_of("Votes\nYes\n50\nNo\n30\nUndecided\n20\n"),
                 {
                     "0.2 G",
                     "1.00 1.00 0.50 rg 150.24 182.60 m",
                     "150.24 82.60 l 205.09 82.60 250.24 127.74 250.24 182.60 c",
                     "250.24 182.60 l 250.24 237.46 205.09 282.60 150.24 282.60 c",
                     "b",
                     "1.00 0.50 1.00 rg 150.24 182.60 m",
                     "55.13 213.50 l 38.18 161.33 67.16 104.44 119.33 87.49 c",
                     "119.33 87.49 l 129.77 84.10 139.26 82.60 150.24 82.60 c",
                     "b",
                     "1.00 0.50 0.50 rg 150.24 182.60 m",
                     "150.24 282.60 l 106.35 282.60 68.69 255.24 55.13 213.50 c",
                     "b",
                     "BT /F0 16 Tf 0 g 206.24 174.60 Td (50) Tj ET",
                     "BT /F0 16 Tf 0 g 260.24 174.60 Td (Yes) Tj ET",
                     "BT /F0 16 Tf 0 g 97.70 139.33 Td (30) Tj ET",
                     "BT /F0 16 Tf 0 g 45.24 109.94 Td (No) Tj ET",
                     "BT /F0 16 Tf 0 g 110.97 223.14 Td (20) Tj ET",
                     "BT /F0 16 Tf 0 g 16.00 263.59 Td (Undecided) Tj ET",
                     "BT /F0 20 Tf 125.24 332.60 Td (Votes) Tj ET",
                 });
}

TEST(ChartContentTest, AFirstValueOfZeroLeavesOutlineColourAndTitleOnly) {
    expect_lines(content_of("Empty\nA\n0\nB\n50\n"), {"0.2 G", "BT /F0 20 Tf 125.24 332.60 Td (Empty) Tj ET"});
}

TEST(ChartContentTest, ASingleHundredIsFourQuarterSegmentsClosedAtTheTop) {
    const std::vector<std::string> got = lines(content_of("All\nEverything\n100\n"));
    ASSERT_GE(got.size(), 7u);
    EXPECT_EQ(got[1], "1.00 1.00 0.50 rg 150.24 182.60 m");
    EXPECT_EQ(got[2], "150.24 282.60 l 95.38 282.60 50.24 237.46 50.24 182.60 c") << "from -270";
    EXPECT_EQ(got[3].substr(0, 14), "50.24 182.60 l");
    EXPECT_EQ(got[4].substr(0, 14), "150.24 82.60 l");
    EXPECT_EQ(got[5], "250.24 182.60 l 250.24 237.46 205.09 282.60 150.24 282.60 c") << "up to 90";
    EXPECT_EQ(got[6], "b");
}

TEST(ChartContentTest, SlicesTakeTheirColoursByPosition) {
    const std::string four = content_of("Q\na\n25\nb\n25\nc\n25\nd\n25\n");
    const char* quarter_colours[] = {"1.00 1.00 0.50 rg", "1.00 0.50 1.00 rg", "1.00 0.50 0.50 rg", "0.50 1.00 1.00 rg"};
    for (const char* colour : quarter_colours) EXPECT_EQ(count_occurrences(four, colour), 1u) << colour;
    EXPECT_EQ(count_occurrences(four, " c\r"), 4u) << "one 90-degree segment per slice";
    EXPECT_EQ(count_occurrences(four, "b\r"), 4u);

    const std::string eight = content_of("E\n1\n10\n2\n10\n3\n10\n4\n10\n5\n10\n6\n10\n7\n10\n8\n10\n");
    const char* colours[] = {"1.00 1.00 0.50 rg", "1.00 0.50 1.00 rg", "1.00 0.50 0.50 rg", "0.50 1.00 1.00 rg",
                             "0.50 1.00 0.50 rg", "0.50 0.50 1.00 rg", "0.50 0.50 0.50 rg", "1.00 1.00 1.00 rg"};
    std::size_t previous = 0;
    for (const char* colour : colours) {
        const std::size_t at = eight.find(colour);
        ASSERT_NE(at, std::string::npos) << colour;
        EXPECT_GT(at, previous) << colour << " out of order";
        previous = at;
    }
    EXPECT_EQ(count_occurrences(eight, "b\r"), 8u);
}

TEST(ChartContentTest, WideTextIsSetInTheJapaneseFontWithDoubleWidthEstimates) {
    // "日本" 50 sits at three o'clock: 2 units of 16 points, pushed left from 260.24 to end at 284.47.
    // "±5" (U+00B1, below U+0100) stays in Helvetica with 2 units of 8 points, ending at 40.24.
    // The title "円グラフ" is 4 wide units: 40 points left of the centre.
    const std::string content =
        content_of("\x89\x7E\x83\x4F\x83\x89\x83\x74\n\x93\xFA\x96\x7B\n50\n\x81\x7D" "5\n50\n");
    const std::vector<std::string> got = lines(content);
    ASSERT_EQ(got.size(), 14u) << content;
    EXPECT_EQ(got[10], "BT /F1 16 Tf 0 g 252.47 174.60 Td (\x93\xFA\x96\x7B) Tj ET");
    EXPECT_EQ(got[12], "BT /F0 16 Tf 0 g 24.24 174.60 Td (\x81\x7D" "5) Tj ET");
    EXPECT_EQ(got[13], "BT /F1 20 Tf 110.24 332.60 Td (\x89\x7E\x83\x4F\x83\x89\x83\x74) Tj ET");
}

// Japanese text is set in runs: printable ASCII in Helvetica (/F0), the rest in
// the Japanese font (/F1), each measured by its own font's widths. The title
// "2026年_売上": 2026 4 x 556, 年 1000, _ 556, 売上 2000 at 20 points is 115.60
// wide, half of it left of the centre 150.24.
TEST(ChartContentTest, JapaneseTextSetsItsAsciiRunsInHelvetica) {
    const std::string content = content_of("2026\x94\x4E_\x94\x84\x8F\xE3\n\x8E\xCA\x90\x5E_01\n50\nit's\x81\x60\n50\n");
    const std::vector<std::string> got = lines(content);
    ASSERT_EQ(got.size(), 14u) << content;
    EXPECT_EQ(got[10].substr(got[10].find(" Td ")), " Td (\x8E\xCA\x90\x5E) Tj /F0 16 Tf (_01) Tj ET");
    EXPECT_EQ(got[10].substr(0, 16), "BT /F1 16 Tf 0 g");
    // The quote stays in the Japanese font: Helvetica's 0x27 is a curly one.
    EXPECT_EQ(got[12].substr(got[12].find(" Td ")), " Td (it) Tj /F1 16 Tf (') Tj /F0 16 Tf (s) Tj /F1 16 Tf (\x81\x60) Tj ET");
    EXPECT_EQ(got[12].substr(0, 16), "BT /F0 16 Tf 0 g");
    EXPECT_EQ(got[13], "BT /F0 20 Tf 92.44 332.60 Td (2026) Tj /F1 20 Tf (\x94\x4E) Tj /F0 20 Tf (_) Tj "
                       "/F1 20 Tf (\x94\x84\x8F\xE3) Tj ET");
}

TEST(ChartContentTest, TextIsEscapedForLiteralStrings) {
    const std::string content = content_of("Share (%)\nA\\B\n60\n(C)\n40\n");
    EXPECT_NE(content.find("(A\\\\B) Tj"), std::string::npos) << content;
    EXPECT_NE(content.find("(\\(C\\)) Tj"), std::string::npos) << content;
    EXPECT_NE(content.find("(Share \\(%\\)) Tj"), std::string::npos) << content;
}

TEST(ChartContentTest, LongTitlesAreNotClamped) {
    const std::string content = content_of(std::string(40, 'W') + "\nA\n100\n");
    EXPECT_NE(content.find("BT /F0 20 Tf -49.76 332.60 Td (WWWW"), std::string::npos) << content;
}

TEST(ChartContentTest, HugeValuesKeepTheContentSmall) {
    const std::string huge = content_of("Huge\nAll\n99999999\n");
    EXPECT_LT(huge.size(), 1000u);
    EXPECT_NE(huge.find("Td (99999999) Tj"), std::string::npos) << huge;
    EXPECT_LE(count_occurrences(huge, " c\r"), 8u);
    EXPECT_GE(count_occurrences(huge, " c\r"), 4u) << "at least a full turn is drawn";

    const std::string largest = content_of("Max\nA\n2147483647\nB\n2147483647\n");
    EXPECT_LT(largest.size(), 2000u);
    EXPECT_EQ(count_occurrences(largest, "Td (2147483647) Tj"), 2u) << largest;

    // Up to two turns a slice is drawn segment by segment as it is.
    EXPECT_EQ(count_occurrences(content_of("Two\nA\n200\n"), " c\r"), 8u);
}

}  // namespace
