#include "chart_encoding.h"

#include <cstring>
#include <string>

#include "chart_data.h"
#include "plausibility.h"
#include "platform/platform.h"
#include "platform/shift_jis.h"

namespace {

constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kUtf16LittleMark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf16BigMark[] = {0xFE, 0xFF};
constexpr unsigned char kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr unsigned char kPdfSignature[] = {'%', 'P', 'D', 'F', '-'};
constexpr std::size_t kUtf8LongestSequence = 4;
constexpr char16_t kFirstThreeByteCharacter = 0x800;

template <std::size_t N>
bool starts_with(const unsigned char* bytes, std::size_t size, const unsigned char (&head)[N]) {
    return size >= N && std::memcmp(bytes, head, N) == 0;
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// The units plat::utf8_to_utf16 gives bytes that are not part of valid UTF-8.
bool is_escaped_byte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// The control characters a text file holds: tab, line feed, form feed, carriage return.
bool is_text_control(char32_t c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Whether the code page holds `c` itself, not a '?' in its place.
bool in_code_page(char16_t c) {
    const char16_t one[2] = {c, 0};
    char bytes[8];
    const std::size_t produced = plat::wide_to_ansi(one, bytes, sizeof bytes);
    return produced >= 2 && !(produced == 2 && bytes[0] == '?');
}

// The UTF-16 units of the text after the mark, as many as the bytes hold whole.
std::u16string utf16_units(const unsigned char* bytes, std::size_t size, ChartEncoding encoding) {
    std::u16string units;
    const bool big = encoding == ChartEncoding::utf16be;
    for (std::size_t i = sizeof kUtf16LittleMark; i + 1 < size; i += 2)
        units += static_cast<char16_t>(big ? bytes[i] << 8 | bytes[i + 1] : bytes[i + 1] << 8 | bytes[i]);
    return units;
}

enum class Utf8Content { invalid, ascii, two_byte, longer };

// What valid UTF-8 holds beyond ASCII, with `all_shown` telling whether the
// code page shows every two-byte character of it.
Utf8Content utf8_content(const unsigned char* bytes, std::size_t size, bool* all_shown) {
    const std::u16string wide = plat::utf8_to_utf16(std::string(reinterpret_cast<const char*>(bytes), size));
    Utf8Content content = Utf8Content::ascii;
    *all_shown = true;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (is_escaped_byte(wide[i])) return Utf8Content::invalid;
        if (wide[i] >= kFirstThreeByteCharacter) {
            content = Utf8Content::longer;
            if (is_high_surrogate(wide[i]) && i + 1 < wide.size() && is_low_surrogate(wide[i + 1])) ++i;
        } else if (wide[i] >= 0x80) {
            if (content == Utf8Content::ascii) content = Utf8Content::two_byte;
            *all_shown = *all_shown && in_code_page(wide[i]);
        }
    }
    return content;
}

// Two-byte UTF-8 characters alone are weak evidence: their bytes are also
// pairs of CP932's half-width katakana (CA B2 is both ﾊｲ and U+02B2), so a file
// whose bytes beyond ASCII are all half-width katakana stays CP932, as it always
// was read; otherwise it is UTF-8 when the code page can show all of it.
bool two_byte_text_reads_as_utf8(const unsigned char* bytes, std::size_t size, bool all_shown) {
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] >= 0x80 && !plat::cp932::is_half_width_katakana(bytes[i])) return all_shown;
    return false;
}

}  // namespace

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

std::size_t chart_mark_size(const unsigned char* bytes, std::size_t size) {
    if (starts_with(bytes, size, kUtf8Mark)) return sizeof kUtf8Mark;
    if (starts_with(bytes, size, kUtf16LittleMark) || starts_with(bytes, size, kUtf16BigMark))
        return sizeof kUtf16LittleMark;
    return 0;
}

ChartEncoding chart_encoding(const unsigned char* bytes, std::size_t size) {
    if (starts_with(bytes, size, kUtf8Mark)) return ChartEncoding::utf8;
    if (starts_with(bytes, size, kUtf16LittleMark)) return ChartEncoding::utf16le;
    if (starts_with(bytes, size, kUtf16BigMark)) return ChartEncoding::utf16be;
    const std::size_t whole = without_cut_character(bytes, size);
    bool all_shown = true;
    switch (utf8_content(bytes, whole, &all_shown)) {
        case Utf8Content::invalid:
        case Utf8Content::ascii:  // reads the same either way
            return ChartEncoding::ansi;
        case Utf8Content::two_byte:
            return two_byte_text_reads_as_utf8(bytes, whole, all_shown) ? ChartEncoding::utf8 : ChartEncoding::ansi;
        case Utf8Content::longer:
            break;
    }
    return utf8_cost(bytes, bytes + whole) < shift_jis_cost(bytes, bytes + size) ? ChartEncoding::utf8
                                                                                 : ChartEncoding::ansi;
}

std::size_t chart_text_size(const unsigned char* bytes, std::size_t size) {
    constexpr unsigned char kEndOfFile = 0x1A;
    const auto ends_text = [](unsigned value) { return value == 0 || value == kEndOfFile; };
    if (starts_with(bytes, size, kUtf16LittleMark) || starts_with(bytes, size, kUtf16BigMark)) {
        const bool big = bytes[0] == kUtf16BigMark[0];
        if ((size - sizeof kUtf16LittleMark) % 2 != 0 && ends_text(bytes[size - 1])) --size;  // a mark appended to the units
        while (size >= sizeof kUtf16LittleMark + 2 &&
               ends_text(big ? bytes[size - 2] << 8 | bytes[size - 1] : bytes[size - 1] << 8 | bytes[size - 2]))
            size -= 2;
        return size;
    }
    while (size > 0 && ends_text(bytes[size - 1])) --size;
    return size;
}

bool is_chart_text(const unsigned char* bytes, std::size_t size) {
    size = chart_text_size(bytes, size);
    if (starts_with(bytes, size, kJpegSignature) || starts_with(bytes, size, kPdfSignature)) return false;
    const ChartEncoding encoding = chart_encoding(bytes, size);
    if (encoding == ChartEncoding::utf16le || encoding == ChartEncoding::utf16be) {
        for (char16_t unit : utf16_units(bytes, size, encoding))
            if (unit < 0x20 && !is_text_control(unit)) return false;
        return true;
    }
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] < 0x20 && !is_text_control(bytes[i])) return false;
    return true;
}

std::string utf16_chart_text(const unsigned char* bytes, std::size_t size, ChartEncoding encoding) {
    std::u16string units = utf16_units(bytes, size, encoding);
    if (!units.empty() && is_high_surrogate(units.back())) units.pop_back();  // its partner lay past the head
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (is_high_surrogate(units[i]) && i + 1 < units.size() && is_low_surrogate(units[i + 1]))
            ++i;
        else if (is_high_surrogate(units[i]) || is_low_surrogate(units[i]))
            units[i] = u'?';
    }
    return plat::utf16_to_utf8(units);
}
