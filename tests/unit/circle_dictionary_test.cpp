// circle's choice of encoding measured on real words: the most common entries
// of a Japanese dictionary (tests/dictionary/chart_labels.py makes the table from
// Debian's mecab-ipadic), each written as a chart's only label and as a label
// under another entry as title, in Shift-JIS and in UTF-8, must all read back
// as themselves. Skipped where the dictionary is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "circle/chart_data.h"
#include "tests/support/files.h"
#include "tests/support/run_program.h"

namespace {

constexpr int kSkipped = 77;  // the table's generator found no dictionary
constexpr std::size_t kLeastEntries = 20000;

struct Entry {
    std::string kind;       // "word" or "name"
    std::string utf8;
    std::string shift_jis;  // as Windows writes it
};

std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::vector<Entry> read_table(const std::string& text) {
    std::vector<Entry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        entries.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), from_hex(line.substr(second + 1))});
    }
    return entries;
}

// Whether every byte beyond ASCII is one of CP932's half-width katakana: then
// the file is, byte for byte, a label of half-width katakana, which is read as
// such (UTF-8's Τ is CE A4, which is also ﾎ､), and no choice can make it both.
bool all_half_width_katakana(const std::string& bytes) {
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && !(b >= 0xA1 && b <= 0xDF)) return false;
    }
    return true;
}

// Misreads of one way of writing the entries, with the first few for the report.
struct Misreads {
    int count = 0;
    int katakana_bytes = 0;  // files left out: see all_half_width_katakana
    std::string examples;

    void check(const std::string& file, const std::string& title, const std::string& label) {
        if (all_half_width_katakana(file)) {
            ++katakana_bytes;
            return;
        }
        ChartData data;
        parse_chart_data(data, reinterpret_cast<const unsigned char*>(file.data()), file.size());
        const std::string got_title = utf8(data.title());
        const std::string got_label = utf8(data.labels[0] ? data.labels[0] : u"");
        if (got_title == title && got_label == label) return;
        if (++count <= 10) examples += "\n  " + title + " / " + label + " read as " + got_title + " / " + got_label;
    }
};

TEST(ChartDictionaryTest, EveryCommonWordReadsBackInShiftJisAndInUtf8) {
    const RunResult table = run_command({"python3", std::string(SUITE_SOURCE_DIR) + "/tests/dictionary/chart_labels.py"});
    if (table.exit_code == kSkipped) GTEST_SKIP() << table.err;
    ASSERT_EQ(table.exit_code, 0) << table.err;
    const std::vector<Entry> entries = read_table(table.out);
    ASSERT_GE(entries.size(), kLeastEntries) << "the table is too small to measure with";
    std::size_t names = 0;
    for (const Entry& e : entries) names += e.kind == "name";
    EXPECT_GT(names, 0u) << "people's names belong in the table";

    const std::string kTitle = "Chart";
    Misreads shift_jis_alone, shift_jis_titled, utf8_alone, utf8_titled;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const Entry& title = entries[(i + 1) % entries.size()];
        shift_jis_alone.check(kTitle + "\r\n" + e.shift_jis + "\r\n100\r\n", kTitle, e.utf8);
        shift_jis_titled.check(title.shift_jis + "\r\n" + e.shift_jis + "\r\n100\r\n", title.utf8, e.utf8);
        utf8_alone.check(kTitle + "\r\n" + e.utf8 + "\r\n100\r\n", kTitle, e.utf8);
        utf8_titled.check(title.utf8 + "\r\n" + e.utf8 + "\r\n100\r\n", title.utf8, e.utf8);
    }
    std::printf("%zu entries (%zu names): misread in Shift-JIS %d alone, %d under a title; in UTF-8 %d alone, %d under "
                "a title (left out as the bytes of half-width katakana: %d alone, %d under a title)\n",
                entries.size(), names, shift_jis_alone.count, shift_jis_titled.count, utf8_alone.count,
                utf8_titled.count, utf8_alone.katakana_bytes, utf8_titled.katakana_bytes);
    EXPECT_EQ(shift_jis_alone.count, 0) << "Shift-JIS labels misread:" << shift_jis_alone.examples;
    EXPECT_EQ(shift_jis_titled.count, 0) << "Shift-JIS labels under a title misread:" << shift_jis_titled.examples;
    EXPECT_EQ(utf8_alone.count, 0) << "UTF-8 labels misread:" << utf8_alone.examples;
    EXPECT_EQ(utf8_titled.count, 0) << "UTF-8 labels under a title misread:" << utf8_titled.examples;
}

}  // namespace
