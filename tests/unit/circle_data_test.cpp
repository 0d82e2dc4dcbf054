// circle's data file: tokens, values, the text pool and the 512-byte head.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "circle/chart_data.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

void parse(ChartData& data, const std::string& text) {
    parse_chart_data(data, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string u8(const char16_t* text) { return utf8(text ? std::u16string(text) : std::u16string()); }

// Every string lies whole inside the pool, terminated there, the title first.
void expect_inside_pool(const ChartData& data) {
    const char16_t* begin = data.text_pool;
    const char16_t* end = data.text_pool + kTextPoolUnits;
    auto terminated_inside = [&](const char16_t* s) {
        if (s < begin || s >= end) return false;
        for (; s < end; ++s)
            if (*s == 0) return true;
        return false;
    };
    EXPECT_TRUE(terminated_inside(data.title())) << "the title runs past the pool";
    for (int i = 0; i < kChartItems; ++i)
        EXPECT_TRUE(terminated_inside(data.labels[i])) << "label " << i + 1 << " is not terminated inside the pool";
}

const std::string kSalesFile = "Sales\r\nNorth\r\n60\r\nSouth\r\n40\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";

TEST(ChartDataTest, SeventeenLinesGiveTitleAndItemsBeforeTheFirstZero) {
    ChartData data;
    parse(data, kSalesFile);
    EXPECT_EQ(u8(data.title()), "Sales");
    ASSERT_EQ(chart_item_count(data), 2);
    EXPECT_EQ(u8(data.labels[0]), "North");
    EXPECT_EQ(data.values[0], 60.0);
    EXPECT_EQ(u8(data.labels[1]), "South");
    EXPECT_EQ(data.values[1], 40.0);
    EXPECT_EQ(u8(data.labels[2]), "0") << "the value-0 line after South is the third label";
    expect_inside_pool(data);
}

TEST(ChartDataTest, SeparatorsOfAnyKindAndLengthSplitTokensAlike) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"line feeds", "Sales\nNorth\n60\nSouth\n40\n"},
        {"blank lines", "\n\nSales\n\n\nNorth\r\n\r\n60\n\nSouth\n40\n\n\n"},
        {"tabs", "Sales\nNorth\t60\nSouth\t\t40\n"},
        {"control bytes and zeros", std::string("Sales\x01North\x1f" "60\0South\x0b" "40", 24)},
        {"no final line end", "Sales\nNorth\n60\nSouth\n40"},
    };
    for (const Case& c : cases) {
        ChartData data;
        parse(data, c.text);
        EXPECT_EQ(u8(data.title()), "Sales") << c.name;
        ASSERT_EQ(chart_item_count(data), 2) << c.name;
        EXPECT_EQ(u8(data.labels[0]), "North") << c.name;
        EXPECT_EQ(u8(data.labels[1]), "South") << c.name;
        EXPECT_EQ(data.values[0], 60.0) << c.name;
        EXPECT_EQ(data.values[1], 40.0) << c.name;
        // Missing tokens read as empty labels and values of 0.
        for (int i = 2; i < kChartItems; ++i) {
            EXPECT_EQ(u8(data.labels[i]), "") << c.name << ": label " << i + 1;
            EXPECT_EQ(data.values[i], 0.0) << c.name << ": value " << i + 1;
        }
    }
}

TEST(ChartDataTest, ValueTokensReadAsDecimalIntegers) {
    struct Case {
        std::string token;
        long value;
    };
    const Case cases[] = {
        {"25", 25},          {"25%", 25},         {"25.9", 25},        {"12.7", 12},
        {"-5", -5},          {"abc", 0},          {"   42", 42},       {"+7", 7},
        {"0", 0},            {"007", 7},          {"4 2", 4},          {"- 5", 0},
        {"99999999", 99999999},
        {"2147483647", 2147483647L},
        {"2147483648", 2147483647L},
        {"99999999999999999999", 2147483647L},
        {"-2147483648", -2147483647L - 1},
        {"-99999999999999999999", -2147483647L - 1},
        {"", 0},
    };
    for (const Case& c : cases) {
        const auto* begin = reinterpret_cast<const unsigned char*>(c.token.data());
        EXPECT_EQ(parse_chart_value(begin, begin + c.token.size()), c.value) << "token \"" << c.token << "\"";
    }
}

TEST(ChartDataTest, TheFirstValueNotAboveZeroEndsTheItems) {
    struct Case {
        const char* third_value;
        int items;
    };
    const Case cases[] = {{"0", 2}, {"-5", 2}, {"abc", 2}, {"Five", 2}, {"5", 8}};
    for (const Case& c : cases) {
        ChartData data;
        parse(data, std::string("T\nA\n10\nB\n10\nC\n") + c.third_value +
                        "\nD\n10\nE\n10\nF\n10\nG\n10\nH\n10\n");
        EXPECT_EQ(chart_item_count(data), c.items) << "third value " << c.third_value;
        EXPECT_EQ(data.values[3], 10.0) << "items after the end are still read";
    }
}

TEST(ChartDataTest, SpacesStayInLabelsAndTokensAfterTheSeventeenthAreIgnored) {
    ChartData data;
    parse(data, "  Sales  \n  North\n  60\n");
    EXPECT_EQ(u8(data.title()), "  Sales  ");
    EXPECT_EQ(u8(data.labels[0]), "  North");
    EXPECT_EQ(data.values[0], 60.0);

    std::string many = "T\n";
    for (int i = 1; i <= 9; ++i) many += "L" + std::to_string(i) + "\n" + std::to_string(i) + "\n";
    ChartData full;
    parse(full, many);
    EXPECT_EQ(chart_item_count(full), 8);
    EXPECT_EQ(u8(full.labels[7]), "L8");
    EXPECT_EQ(full.values[7], 8.0);
}

TEST(ChartDataTest, TextIsShiftJis) {
    ChartData data;
    // "日本" (93 FA 96 7B), "表" (95 5C, a second byte that is a backslash),
    // and "ｱ" (half-width katakana, the single byte B1).
    parse(data, "\x93\xFA\x96\x7B\n\x95\x5C\n30\n\xB1\n20\n");
    EXPECT_EQ(data.title(), std::u16string(u"日本"));
    EXPECT_EQ(data.labels[0], std::u16string(u"表"));
    EXPECT_EQ(data.labels[1], std::u16string(u"ｱ"));
    EXPECT_EQ(chart_item_count(data), 2);
}

// UTF-8 files (a byte-order mark, or valid UTF-8 that cannot be CP932 text) are
// decoded as UTF-8; every other file is read as CP932, as it always was.
TEST(ChartDataTest, TextIsUtf8WhenMarkedOrValidBeyondAscii) {
    struct Case {
        const char* name;
        std::string bytes;
        ChartEncoding encoding;
        std::u16string title;
        std::u16string label;
    };
    const Case cases[] = {
        {"ASCII alone stays CP932", "Sales\nNorth\n60\n", ChartEncoding::ansi, u"Sales", u"North"},
        {"a mark before ASCII is no part of the title", "\xEF\xBB\xBFSales\nNorth\n60\n", ChartEncoding::utf8,
         u"Sales", u"North"},
        {"a mark before Japanese", "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\n\xE8\xA1\xA8\n30\n", ChartEncoding::utf8,
         u"\x65E5\x672C", u"\x8868"},
        {"Japanese without a mark", "\xE5\x86\x86\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\x95\n\xE6\x97\xA5\xE6\x9C\xAC\n70\n",
         ChartEncoding::utf8, u"\x5186\x30B0\x30E9\x30D5", u"\x65E5\x672C"},
        {"Cyrillic the code page shows", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\nNorth\n60\n",
         ChartEncoding::utf8, u"\x041F\x0440\x0438\x0432\x0435\x0442", u"North"},
        {"kana mixed with ASCII", "Q1 \xE3\x81\x8B\xE3\x81\xAA\nA\xE7\xA4\xBE\n60\n", ChartEncoding::utf8,
         u"Q1 \x304B\x306A", u"A\x793E"},
        // The bytes of "é" in UTF-8 are also ﾃｩ in CP932: without a mark, CP932.
        {"an accented letter alone needs the mark", "Caf\xC3\xA9s\nNorth\n60\n", ChartEncoding::ansi,
         u"Caf\xFF83\xFF69s", u"North"},
        {"the accented letter with the mark", "\xEF\xBB\xBF" "Caf\xC3\xA9s\nNorth\n60\n", ChartEncoding::utf8,
         u"Caf\xE9s", u"North"},
        {"two-byte characters the code page lacks", "Stra\xC3\x9F" "e\nNorth\n60\n", ChartEncoding::ansi,
         u"Stra\xFF83\x6B79", u"North"},  // C3 is ﾃ, 9F 65 a kanji
        {"a character beyond the BMP is a surrogate pair", "Pie\n\xF0\x9F\x8D\xB0\n60\n", ChartEncoding::utf8, u"Pie",
         u"\xD83C\xDF70"},
        {"Shift-JIS is not UTF-8", "\x93\xFA\x96\x7B\n\x95\x5C\n30\n", ChartEncoding::ansi, u"\x65E5\x672C", u"\x8868"},
        {"a single invalid byte makes it CP932", "\xE6\x97\xA5\xE6\x9C\xAC\n\xB1\n30\n", ChartEncoding::ansi,
         u"\x8B4C\xFF65\x8B5B\xFF6C", u"\xFF71"},
        {"an overlong form is not UTF-8", "\xC0\xAF\nNorth\n60\n", ChartEncoding::ansi, u"\xFF80\xFF6F", u"North"},
        {"a marked file's invalid bytes become '?'", "\xEF\xBB\xBF\xE6\x97\xA5\xFF\nNorth\n60\n", ChartEncoding::utf8,
         u"\x65E5?", u"North"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(chart_encoding(bytes, c.bytes.size()) == ChartEncoding::utf8, c.encoding == ChartEncoding::utf8);
        ChartData data;
        parse(data, c.bytes);
        EXPECT_EQ(u8(data.title()), utf8(c.title));
        EXPECT_EQ(u8(data.labels[0]), utf8(c.label));
        expect_inside_pool(data);
    }
}

// Bytes valid in both encodings: the reading whose text is the more plausible
// wins. Shift-JIS words whose bytes are also UTF-8 (﨑山 would be Hangul and a
// letter), and UTF-8 words whose bytes make plausible-looking Shift-JIS.
TEST(ChartDataTest, BytesValidBothWaysReadAsTheMorePlausibleText) {
    struct Case {
        const char* name;
        std::string label;  // bytes
        ChartEncoding encoding;
        std::u16string text;
    };
    const Case cases[] = {
        {"﨑山 in Shift-JIS, not 핎R", "\xED\x95\x8E\x52", ChartEncoding::ansi, u"\xFA11\x5C71"},
        {"諷刺 in Shift-JIS, not 慎h", "\xE6\x85\x8E\x68", ChartEncoding::ansi, u"\x8AF7\x523A"},
        {"邨山 in Shift-JIS, not 絎R", "\xE7\xB5\x8E\x52", ChartEncoding::ansi, u"\x90A8\x5C71"},
        {"爛熟 in Shift-JIS, not an Arabic sign and n", "\xE0\xA3\x8F\x6E", ChartEncoding::ansi, u"\x721B\x719F"},
        {"竦然 in Shift-JIS, not a control picture and R", "\xE2\x90\x91\x52", ChartEncoding::ansi, u"\x7AE6\x7136"},
        {"憔悴 in UTF-8, not 諞疲ざ", "\xE6\x86\x94\xE6\x82\xB4", ChartEncoding::utf8, u"\x6194\x60B4"},
        {"匍匐 in UTF-8", "\xE5\x8C\x8D\xE5\x8C\x90", ChartEncoding::utf8, u"\x530D\x5310"},
        {"an emoji in UTF-8, not a user-defined character", "\xF0\x9F\x8D\xB0", ChartEncoding::utf8, u"\xD83C\xDF70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& title : {std::string("Chart"), std::string("\x94\x84\x8F\xE3")}) {  // 売上 in Shift-JIS
            if (c.encoding == ChartEncoding::utf8 && title != "Chart") continue;  // a Shift-JIS title makes it no UTF-8
            const std::string bytes = title + "\r\n" + c.label + "\r\n100\r\n";
            const auto* data_bytes = reinterpret_cast<const unsigned char*>(bytes.data());
            EXPECT_TRUE(chart_encoding(data_bytes, bytes.size()) == c.encoding);
            ChartData data;
            parse(data, bytes);
            EXPECT_EQ(u8(data.labels[0]), utf8(c.text));
        }
    }
}

// A sequence CP932 lacks reads as Windows reads it: its default character ・.
TEST(ChartDataTest, ShiftJisSequencesTheCodePageLacksShowAsItsDefaultCharacter) {
    ChartData data;
    parse(data, "A\x85\x40" "B\n\xEB\x40\n10\nx\x81\n20\n\xA0\n30\n");
    EXPECT_EQ(u8(data.title()), utf8(u"A\x30FB" "B"));
    EXPECT_EQ(u8(data.labels[0]), utf8(u"\x30FB"));
    EXPECT_EQ(u8(data.labels[1]), utf8(u"x\x30FB")) << "a lead byte at the end of its line";
    EXPECT_EQ(u8(data.labels[2]), utf8(u"\xF8F0")) << "a byte no character uses keeps its own code point";
}

// A byte-order mark of UTF-16, little- or big-endian, decides, and the text
// reads as the same text in UTF-8 does.
TEST(ChartDataTest, Utf16WithAMarkReadsAsTheSameTextInUtf8) {
    const std::u16string text = u"\x5186\x30B0\x30E9\x30D5\r\n\x65E5\x672C\r\n70\r\nOther\r\n30\r\n\xD83C\xDF70\r\n";
    const std::string little = utf16_with_mark(text, false), big = utf16_with_mark(text, true);
    ChartData reference;
    parse(reference, utf8(text));
    for (const std::string* bytes : {&little, &big}) {
        const bool is_little = bytes == &little;
        SCOPED_TRACE(is_little ? "little-endian" : "big-endian");
        const auto* data_bytes = reinterpret_cast<const unsigned char*>(bytes->data());
        EXPECT_TRUE(chart_encoding(data_bytes, bytes->size()) == (is_little ? ChartEncoding::utf16le : ChartEncoding::utf16be));
        EXPECT_TRUE(is_chart_text(data_bytes, bytes->size()));
        ChartData data;
        parse(data, *bytes);
        EXPECT_EQ(u8(data.title()), utf8(u"\x5186\x30B0\x30E9\x30D5"));
        for (int i = 0; i < kChartItems; ++i) {
            EXPECT_EQ(u8(data.labels[i]), u8(reference.labels[i])) << "label " << i + 1;
            EXPECT_EQ(data.values[i], reference.values[i]) << "value " << i + 1;
        }
        EXPECT_EQ(u8(data.labels[2]), utf8(u"\xD83C\xDF70"));
        // Cut inside the pair: the half that came is left out; an odd last byte too.
        const std::string cut = bytes->substr(0, bytes->size() - 6);
        ChartData cut_data;
        parse(cut_data, cut + "\x41");
        EXPECT_EQ(u8(cut_data.labels[2]), "") << "the surrogate pair's first half alone";
        expect_inside_pool(cut_data);
    }
    // A lone surrogate inside the text becomes '?'.
    ChartData lone;
    parse(lone, std::string("\xFF\xFE" "A\0\x3C\xD8" "B\0", 8));
    EXPECT_EQ(u8(lone.title()), "A?B");
}

// What editors and copies append after the text (a DOS end-of-file mark,
// zeros, in any mix) is no part of the chart: the same chart as without them.
TEST(ChartDataTest, EndOfFileMarksAndZerosAfterTheTextAreNoPartOfIt) {
    const std::u16string text = u"Sales\r\nNorth\r\n60\r\nSouth\r\n40\r\n";
    const std::string ansi = utf8(text), little = utf16_with_mark(text, false), big = utf16_with_mark(text, true);
    ChartData reference;
    parse(reference, ansi);
    struct Case {
        const std::string* plain;
        std::vector<std::string> endings;  // in UTF-16 whole units, or a mark appended to them as one byte
    };
    const Case cases[] = {
        {&ansi, {"\x1A", std::string("\0\0\0", 3), std::string("\x1A\0\0\x1A", 4)}},
        {&little, {"\x1A", std::string("\0\0\0\0", 4), std::string("\x1A\0\0\0\x1A", 5)}},
        {&big, {"\x1A", std::string("\0\0\0\0", 4), std::string("\0\x1A\0\0\x1A", 5)}},
    };
    for (const Case& c : cases) {
        for (const std::string& ending : c.endings) {
            const std::string bytes = *c.plain + ending;
            SCOPED_TRACE(testing::PrintToString(bytes));
            const auto* data_bytes = reinterpret_cast<const unsigned char*>(bytes.data());
            EXPECT_TRUE(is_chart_text(data_bytes, bytes.size()));
            ChartData data;
            parse(data, bytes);
            EXPECT_EQ(u8(data.title()), "Sales");
            for (int i = 0; i < kChartItems; ++i) {
                EXPECT_EQ(u8(data.labels[i]), u8(reference.labels[i])) << "label " << i + 1;
                EXPECT_EQ(data.values[i], reference.values[i]) << "value " << i + 1;
            }
        }
    }
}

// Text or not: the head of a file must be text in one of the encodings.
TEST(ChartDataTest, OnlyTextIsChartData) {
    struct Case {
        const char* name;
        std::string bytes;
        bool text;
    };
    const Case cases[] = {
        {"the sales file", kSalesFile, true},
        {"tabs, form feeds, CR and LF", "T\tA\f10\r\nB\n20", true},
        {"empty", "", true},
        {"Shift-JIS", "\x93\xFA\x96\x7B\n\x95\x5C\n30\n", true},
        {"invalid Shift-JIS is still text", "\x85\x40\n\xFF\n30\n", true},
        {"a zero", std::string("Sales\0North\n60\n", 16), false},
        {"an escape", "Sales\x1B[1m\nNorth\n60\n", false},
        {"a control byte at the end", "Sales\nNorth\n60\n\x1B", false},
        // A DOS end-of-file mark and zeros after the text, in any mix, end it.
        {"an end-of-file mark at the end", "Sales\nNorth\n60\n\x1A", true},
        {"zeros at the end", std::string("Sales\nNorth\n60\n\0\0\0", 18), true},
        {"zeros, a mark and zeros", std::string("Sales\nNorth\n60\n\0\x1A\0", 18), true},
        {"a mark inside the text", "Sales\x1A\nNorth\n60\n", false},
        {"UTF-16 with zeros and a mark at the end", std::string("\xFF\xFES\0a\0\n\0\0\0\x1A\0\x1A", 13), true},
        {"UTF-16 with a control character before zeros", std::string("\xFF\xFES\0\x07\0\0\0", 8), false},
        {"a JPEG", "\xFF\xD8\xFF\xE0 JFIF", false},
        {"a PDF", "%PDF-1.3\r\n%\xE2\xE3\xCF\xD3\r\n1 0 obj\r<< /Type /Catalog >>\rendobj\r", false},
        {"UTF-16 without a mark", std::string("S\0a\0l\0e\0s\0\n\0", 12), false},
        {"UTF-16 with a mark", std::string("\xFF\xFES\0a\0l\0e\0s\0\n\0", 14), true},
        {"UTF-16 holding a zero", std::string("\xFE\xFF\0S\0\0\0a", 8), false},
        {"UTF-16 holding a control character", std::string("\xFE\xFF\0S\0\x07", 6), false},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(is_chart_text(bytes, c.bytes.size()), c.text) << c.name;
    }
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)));
    ChartData data;
    EXPECT_EQ(read_chart_data(data, plat::utf8_to_utf16(dir / "photo.jpg").c_str()), 0) << "a JPEG is no chart's data";
}

// Every label of two half-width katakana, written as CP932 files have always
// been written, keeps its meaning, though some 930 of the 3,969 pairs are also
// valid UTF-8 (CA B2 is ﾊｲ, and the two-byte form of U+02B2).
TEST(ChartDataTest, EveryTwoKatakanaLabelStaysShiftJis) {
    int valid_utf8 = 0;
    for (unsigned first = 0xA1; first <= 0xDF; ++first) {
        for (unsigned second = 0xA1; second <= 0xDF; ++second) {
            const std::string label = {static_cast<char>(first), static_cast<char>(second)};
            const std::string bytes = "T\n" + label + "\n50\nB\n50\n";
            const std::u16string expected = {static_cast<char16_t>(0xFF61 + first - 0xA1),
                                             static_cast<char16_t>(0xFF61 + second - 0xA1)};
            const std::u16string as_utf8 = plat::utf8_to_utf16(label);
            if (as_utf8.size() == 1 && !(as_utf8[0] >= 0xDC80 && as_utf8[0] <= 0xDCFF)) ++valid_utf8;
            const auto* data_bytes = reinterpret_cast<const unsigned char*>(bytes.data());
            ASSERT_TRUE(chart_encoding(data_bytes, bytes.size()) == ChartEncoding::ansi) << std::hex << first << " " << second;
            ChartData data;
            parse(data, bytes);
            ASSERT_EQ(std::u16string(data.labels[0]), expected) << std::hex << first << " " << second;
        }
    }
    EXPECT_EQ(valid_utf8, 930) << "the pairs that are also UTF-8 are part of the table";
}

TEST(ChartDataTest, AUtf8CharacterCutAtByte512IsDropped) {
    // "日" is three bytes: after the title line "AB", 169 of them fill 507
    // bytes and the 170th is cut after its first two bytes at byte 512.
    std::string head;
    for (int i = 0; i < 171; ++i) head += "\xE6\x97\xA5";
    head = "AB\n" + head;
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "cut.txt", head + "\nB\n30\n"));
    ChartData data;
    ASSERT_EQ(read_chart_data(data, plat::utf8_to_utf16(dir / "cut.txt").c_str()), 1);
    EXPECT_EQ(u8(data.title()), "AB");
    EXPECT_EQ(std::u16string(data.labels[0]), std::u16string(169, u'\x65E5'))
        << "169 whole characters of the label, in the pool's room";
    const std::string first_512 = head.substr(0, kChartFileBytes);
    EXPECT_TRUE(chart_encoding(reinterpret_cast<const unsigned char*>(first_512.data()), first_512.size()) ==
                ChartEncoding::utf8)
        << "the cut character does not make the head invalid";
    const std::string short_cut = head.substr(0, 100);  // a short file ending inside a character is not UTF-8
    EXPECT_TRUE(chart_encoding(reinterpret_cast<const unsigned char*>(short_cut.data()), short_cut.size()) ==
                ChartEncoding::ansi);
    expect_inside_pool(data);
}

TEST(ChartDataTest, TextBeyondThePoolIsCutAndEveryStringStaysTerminated) {
    // A 300-unit title leaves room for eight empty labels and nothing more.
    {
        ChartData data;
        parse(data, std::string(300, 'T') + "\nNorth\n60\n");
        expect_inside_pool(data);
        EXPECT_EQ(std::u16string(data.title()).size(), kTextPoolUnits - 9);
        EXPECT_EQ(u8(data.labels[0]), "");
        EXPECT_EQ(data.values[0], 60.0) << "values do not depend on the pool";
    }
    // Nine texts of 40 units: six fit whole, the seventh in part, the last two are empty.
    {
        std::string text = std::string(40, 'a') + "\n";
        for (int i = 1; i < 9; ++i) text += std::string(40, static_cast<char>('a' + i)) + "\n5\n";
        ChartData data;
        parse(data, text);
        expect_inside_pool(data);
        std::size_t used = std::u16string(data.title()).size() + 1;
        for (int i = 0; i < kChartItems; ++i) used += std::u16string(data.labels[i]).size() + 1;
        EXPECT_EQ(used, kTextPoolUnits) << "the pool is used to its last unit";
        EXPECT_EQ(std::u16string(data.labels[4]).size(), 40u);
        EXPECT_EQ(std::u16string(data.labels[7]).size(), 0u);
        EXPECT_EQ(chart_item_count(data), 8);
    }
}

TEST(ChartDataTest, ArbitraryBytesNeverLeaveThePool) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(kChartFileBytes, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        ChartData data;
        parse(data, bytes);
        expect_inside_pool(data);
        if (HasFailure()) break;
    }
}

TEST(ChartDataTest, ReadsOnlyTheFirst512BytesOfAFile) {
    TempDir dir;
    // The value "12" straddles byte 512: only its "1" is read.
    const std::string text = std::string(kChartFileBytes - 4, 'T') + "\nA\n12\nB\n30\n";
    ASSERT_EQ(text.find("12"), kChartFileBytes - 1);
    ASSERT_TRUE(write_file(dir / "cut.txt", text));
    ChartData data;
    ASSERT_EQ(read_chart_data(data, plat::utf8_to_utf16(dir / "cut.txt").c_str()), 1);
    EXPECT_EQ(data.values[0], 1.0) << "a token cut at byte 512 ends there";
    EXPECT_EQ(chart_item_count(data), 1);
    expect_inside_pool(data);
}

TEST(ChartDataTest, FilesThatCannotBeReadAreRefused) {
    TempDir dir;
    ChartData data;
    EXPECT_EQ(read_chart_data(data, plat::utf8_to_utf16(dir / "missing.txt").c_str()), 0);
    EXPECT_EQ(read_chart_data(data, plat::utf8_to_utf16(dir.path()).c_str()), 0) << "a folder";
    ASSERT_TRUE(write_file(dir / "empty.txt", ""));
    EXPECT_EQ(read_chart_data(data, plat::utf8_to_utf16(dir / "empty.txt").c_str()), 1);
    EXPECT_EQ(u8(data.title()), "");
    EXPECT_EQ(chart_item_count(data), 0);
}

}  // namespace
