// Prints what the ANSI code page conversions give for every one- and two-byte
// sequence, every BMP code point, and a few texts at every capacity that
// matters, one line each. Two builds of it over two converters that agree
// print the same lines.
#include <cstdio>

#include "platform/platform.h"

namespace {

void print_units(const char* what, std::size_t count, const char16_t* units) {
    std::printf("%s -> %zu:", what, count);
    for (std::size_t i = 0; i < count; ++i) std::printf(" %04X", static_cast<unsigned>(units[i]));
    std::printf("\n");
}

void print_bytes(const char* what, std::size_t count, const char* bytes) {
    std::printf("%s -> %zu:", what, count);
    for (std::size_t i = 0; i < count; ++i) std::printf(" %02X", static_cast<unsigned char>(bytes[i]));
    std::printf("\n");
}

void decode(const char* bytes, std::size_t size, std::size_t capacity) {
    char what[96];
    int used = std::snprintf(what, sizeof what, "ansi cap %zu", capacity);
    for (std::size_t i = 0; i < size && used < 80; ++i)
        used += std::snprintf(what + used, sizeof what - used, " %02X", static_cast<unsigned char>(bytes[i]));
    char16_t out[32] = {};
    print_units(what, plat::ansi_to_wide(bytes, size, out, capacity), out);
}

void encode(const char16_t* text, std::size_t capacity) {
    char what[96];
    int used = std::snprintf(what, sizeof what, "wide cap %zu", capacity);
    for (const char16_t* p = text; *p && used < 80; ++p)
        used += std::snprintf(what + used, sizeof what - used, " %04X", static_cast<unsigned>(*p));
    char out[32] = {};
    print_bytes(what, plat::wide_to_ansi(text, out, capacity), out);
}

// Texts whose measuring or capacity could go wrong: lead bytes at the end or
// before a zero, a lead byte taking another lead byte, the unused single bytes,
// surrogate pairs and lone surrogates, look-alikes.
struct Bytes {
    const char* bytes;
    std::size_t size;
};
constexpr Bytes kByteTexts[] = {
    {"a\x82\xA0z", 4},         {"\x81", 1},           {"x\x81", 2},           {"\x81\x00" "b", 3},
    {"\x81\x81\x40", 3},       {"\xE0\x7F\xFC", 3},   {"\x80\xA0\xFD\xFE\xFF", 5}, {"\xB1\x5C\x7E", 3},
    {"\x87\x40\xED\x40\xFA\x40", 6}, {"\x85\x40\xEF\xFC\xF0\x40", 6},
};
constexpr const char16_t* kWideTexts[] = {
    u"a\xD83D\xDE00" "b",     u"\xD800\xDC00",       u"\xDBFF\xDFFF\x3042", u"\xD800" "A",
    u"\xDC00\xD800",           u"\xD83D",             u"\xA5\x203E\x5C\x7E", u"\x30FB\x0080\xF8F0\xF8F3",
    u"\x2460\x2170\x7E8A\xFFE2", u"\xFF71\x3042\x3000", u"?\xFFFF\xE000",
};

}  // namespace

int main() {
    for (unsigned b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        decode(&byte, 1, 4);
    }
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
            decode(pair, 2, 4);
        }
    }
    for (unsigned c = 1; c <= 0xFFFF; ++c) {
        const char16_t text[2] = {static_cast<char16_t>(c), 0};
        encode(text, 4);
    }
    for (const Bytes& t : kByteTexts)
        for (std::size_t capacity = 0; capacity <= t.size + 1; ++capacity) decode(t.bytes, t.size, capacity);
    for (const char16_t* text : kWideTexts) {
        std::size_t units = 0;
        while (text[units]) ++units;
        for (std::size_t capacity = 0; capacity <= 2 * units + 2; ++capacity) encode(text, capacity);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
