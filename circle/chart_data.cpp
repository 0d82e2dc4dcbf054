#include "chart_data.h"

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace {

struct Token {
    const unsigned char* begin;
    const unsigned char* end;
};

constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr std::size_t kUtf8MarkBytes = sizeof kUtf8Mark;
constexpr std::size_t kUtf8LongestSequence = 4;

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// The units plat::utf8_to_utf16 gives bytes that are not part of valid UTF-8.
bool is_escaped_byte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

bool starts_with_mark(const unsigned char* bytes, std::size_t size) {
    if (size < kUtf8MarkBytes) return false;
    for (std::size_t i = 0; i < kUtf8MarkBytes; ++i)
        if (bytes[i] != kUtf8Mark[i]) return false;
    return true;
}

// The bytes up to a character that the 512-byte head cut in two: a read that
// filled the buffer may have stopped inside one. Other sizes are whole.
std::size_t without_cut_character(const unsigned char* bytes, std::size_t size) {
    if (size < kChartFileBytes) return size;
    std::size_t lead = size;
    while (lead > 0 && size - lead < kUtf8LongestSequence && (bytes[lead - 1] & 0xC0) == 0x80) --lead;
    if (lead == 0) return size;
    const unsigned char b = bytes[lead - 1];
    const std::size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    return size - (lead - 1) < length ? lead - 1 : size;
}

constexpr char16_t kFirstThreeByteCharacter = 0x800;
constexpr unsigned char kFirstHalfWidthKatakana = 0xA1;  // as CP932 bytes
constexpr unsigned char kLastHalfWidthKatakana = 0xDF;

bool is_half_width_katakana_byte(unsigned char byte) {
    return byte >= kFirstHalfWidthKatakana && byte <= kLastHalfWidthKatakana;
}

// Whether the code page holds `c` itself, not a '?' in its place.
bool in_code_page(char16_t c) {
    const char16_t one[2] = {c, 0};
    char bytes[8];
    const std::size_t produced = plat::wide_to_ansi(one, bytes, sizeof bytes);
    return produced >= 2 && !(produced == 2 && bytes[0] == '?');
}

// Text that is valid UTF-8 and means in UTF-8 what its writer meant. Every
// character of three or four bytes (all of Japanese) says so at once. Two-byte
// characters alone are no proof: their bytes are also pairs of CP932's
// half-width katakana (CA B2 is both ﾊｲ and U+02B2), so a file whose bytes
// beyond ASCII are all half-width katakana stays CP932, as it always was read;
// otherwise it is UTF-8 when the code page can show every character of it.
bool reads_as_utf8(const unsigned char* bytes, std::size_t size) {
    const std::u16string wide = plat::utf8_to_utf16(std::string(reinterpret_cast<const char*>(bytes), size));
    bool beyond_ascii = false, longer_than_two_bytes = false, all_shown = true;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (is_escaped_byte(wide[i])) return false;
        if (is_high_surrogate(wide[i]) && i + 1 < wide.size() && is_low_surrogate(wide[i + 1])) {
            longer_than_two_bytes = true;
            ++i;
        } else if (wide[i] >= kFirstThreeByteCharacter) {
            longer_than_two_bytes = true;
        } else if (wide[i] >= 0x80) {
            beyond_ascii = true;
            all_shown = all_shown && in_code_page(wide[i]);
        }
    }
    if (longer_than_two_bytes) return true;
    if (!beyond_ascii) return false;  // ASCII reads the same either way
    bool all_katakana = true;
    for (std::size_t i = 0; i < size && all_katakana; ++i)
        all_katakana = bytes[i] < 0x80 || is_half_width_katakana_byte(bytes[i]);
    return !all_katakana && all_shown;
}

// One token as UTF-16 in `out` (room for kChartFileBytes units, which no token
// of as many bytes exceeds); returns the number of units. A byte sequence that
// is not of the encoding becomes '?'.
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

ChartEncoding chart_encoding(const unsigned char* bytes, std::size_t size) {
    if (starts_with_mark(bytes, size)) return ChartEncoding::utf8;
    return reads_as_utf8(bytes, without_cut_character(bytes, size)) ? ChartEncoding::utf8 : ChartEncoding::ansi;
}

void parse_chart_data(ChartData& data, const unsigned char* bytes, std::size_t size) {
    const ChartEncoding encoding = chart_encoding(bytes, size);
    const unsigned char* p = bytes;
    const unsigned char* end = bytes + size;
    if (encoding == ChartEncoding::utf8) {
        if (starts_with_mark(bytes, size)) p += kUtf8MarkBytes;
        end = bytes + without_cut_character(bytes, size);
    }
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

int read_chart_data(ChartData& data, const char16_t* path) {
    plat::File file;
    if (!plat::file_open(file, path, plat::OpenMode::read_existing)) return 0;
    unsigned char bytes[kChartFileBytes];
    std::size_t got = 0;
    if (!plat::file_read(file, bytes, sizeof bytes, &got)) return 0;
    plat::file_close(file);
    parse_chart_data(data, bytes, got);
    return 1;
}

int chart_item_count(const ChartData& data) {
    int count = 0;
    while (count < kChartItems && data.values[count] > 0) ++count;
    return count;
}
