#include "chart_data.h"

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace {

struct Token {
    const unsigned char* begin;
    const unsigned char* end;
};

// The units plat::utf8_to_utf16 gives bytes that are not part of valid UTF-8.
bool is_escaped_byte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// One token as UTF-16 in `out` (room for kChartFileBytes units, which no token
// of as many bytes exceeds); returns the number of units. A byte sequence that
// is not UTF-8 becomes '?'; one that CP932 lacks becomes its default character
// ・, as Windows' conversion shows it.
std::size_t decode_token(Token token, ChartEncoding encoding, char16_t* out) {
    if (token.end <= token.begin) return 0;
    const auto* begin = reinterpret_cast<const char*>(token.begin);
    const std::size_t size = static_cast<std::size_t>(token.end - token.begin);
    if (encoding == ChartEncoding::ansi) return plat::ansi_to_wide(begin, size, out, kChartFileBytes);
    const std::u16string wide = plat::utf8_to_utf16(std::string(begin, size));
    std::size_t units = 0;
    for (char16_t unit : wide) {
        if (units == kChartFileBytes) break;
        out[units++] = is_escaped_byte(unit) ? u'?' : unit;
    }
    return units;
}

// Bytes below 0x20 separate tokens and any run of them is one separator;
// everything else, spaces and bytes from 0x80 on included, belongs to a token.
// A token that reaches the end of the bytes ends there; past the last token
// the result is empty.
Token next_token(const unsigned char*& p, const unsigned char* end) {
    while (p < end && *p < 0x20) ++p;
    const unsigned char* begin = p;
    while (p < end && *p >= 0x20) ++p;
    return {begin, p};
}

// Converts one token into the pool at `*pos`, keeping `reserve` units free for
// the terminators of the strings still to come, and cutting the text (never
// inside a surrogate pair) to what fits.
const char16_t* store_text(ChartData& data, std::size_t* pos, std::size_t reserve, Token token,
                           ChartEncoding encoding) {
    char16_t wide[kChartFileBytes];  // no byte of either encoding gives more than one unit
    std::size_t units = decode_token(token, encoding, wide);
    std::size_t room = kTextPoolUnits - *pos - reserve - 1;  // units left for this text
    if (units > room) {
        units = room;
        if (units > 0 && wide[units - 1] >= 0xD800 && wide[units - 1] <= 0xDBFF) --units;
    }
    char16_t* start = data.text_pool + *pos;
    for (std::size_t i = 0; i < units; ++i) start[i] = wide[i];
    start[units] = 0;
    *pos += units + 1;
    return start;
}

}  // namespace

long parse_chart_value(const unsigned char* p, const unsigned char* end) {
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    constexpr std::int64_t kLimit = std::int64_t{INT32_MAX} + 1;
    std::int64_t magnitude = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > kLimit) magnitude = kLimit;  // stays clamped, no overflow
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<long>(value);
}

namespace {

// The title and the label and value tokens of bytes in one encoding, CP932 or UTF-8.
void parse_tokens(ChartData& data, const unsigned char* p, const unsigned char* end, ChartEncoding encoding) {
    std::size_t pos = 0;
    // Nine strings share the pool: the title and eight labels.
    constexpr std::size_t kStrings = 1 + kChartItems;
    store_text(data, &pos, kStrings - 1, next_token(p, end), encoding);
    for (int i = 0; i < kChartItems; ++i) {
        std::size_t later_strings = kStrings - 2 - static_cast<std::size_t>(i);
        data.labels[i] = store_text(data, &pos, later_strings, next_token(p, end), encoding);
        Token value = next_token(p, end);
        data.values[i] = static_cast<double>(parse_chart_value(value.begin, value.end));
    }
}

}  // namespace

void parse_chart_data(ChartData& data, const unsigned char* bytes, std::size_t size) {
    size = chart_text_size(bytes, size);
    const ChartEncoding encoding = chart_encoding(bytes, size);
    if (encoding == ChartEncoding::utf16le || encoding == ChartEncoding::utf16be) {
        const std::string text = utf16_chart_text(bytes, size, encoding);
        const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
        parse_tokens(data, begin, begin + text.size(), ChartEncoding::utf8);
        return;
    }
    const unsigned char* end = encoding == ChartEncoding::utf8 ? bytes + without_cut_character(bytes, size) : bytes + size;
    parse_tokens(data, bytes + chart_mark_size(bytes, size), end, encoding);
}

int read_chart_data(ChartData& data, const char16_t* path) {
    plat::File file;
    if (!plat::file_open(file, path, plat::OpenMode::read_existing)) return 0;
    unsigned char bytes[kChartFileBytes];
    std::size_t got = 0;
    if (!plat::file_read(file, bytes, sizeof bytes, &got)) return 0;
    plat::file_close(file);
    if (!is_chart_text(bytes, got)) return 0;
    parse_chart_data(data, bytes, got);
    return 1;
}

int chart_item_count(const ChartData& data) {
    int count = 0;
    while (count < kChartItems && data.values[count] > 0) ++count;
    return count;
}
