#include "plausibility.h"

#include <cstddef>

#include "platform/platform.h"
#include "platform/shift_jis.h"

namespace {

// What a character is to a reader of Japanese charts.
enum class Kind : unsigned char {
    separator,       // a byte below 0x20: tokens begin anew after it
    space,
    digit,
    letter,          // ASCII letters
    ascii_mark,      // ASCII punctuation
    hiragana,
    katakana,
    mark,            // Japanese punctuation and the common full-width signs
    wide_latin,      // full-width digits and letters
    common_kanji,    // JIS level 1: the kanji of everyday text
    rare_kanji,      // JIS level 2 and the code page's extensions
    half_width_kana,
    foreign_letter,  // Greek, Cyrillic, accented Latin
    symbol,          // signs of the code page that Japanese text seldom uses
    rare_symbol,     // signs the code page lacks
    emoji,
    kanji_outside,   // ideographs the code page lacks
    other_script,    // scripts the code page lacks
    hangul,          // never in Japanese text
    never,           // private use, control and unassigned codes, bytes that are no character
};

struct KindTraits {
    int cost;          // about the bits it takes to name one such character in Japanese text
    bool latin_after;  // whether ASCII text may follow it directly
};

// By kind, in the order above.
constexpr KindTraits kKinds[] = {
    {0, true},    // separator
    {5, true},    // space
    {6, true},    // digit
    {8, true},    // letter
    {9, true},    // ascii_mark
    {6, false},   // hiragana
    {7, false},   // katakana
    {9, true},    // mark
    {10, true},   // wide_latin
    {10, false},  // common_kanji
    {16, false},  // rare_kanji
    {14, true},   // half_width_kana
    {12, true},   // foreign_letter
    {16, false},  // symbol
    {22, false},  // rare_symbol
    {16, true},   // emoji
    {22, false},  // kanji_outside
    {26, false},  // other_script
    {30, false},  // hangul
    {40, false},  // never
};
static_assert(sizeof kKinds / sizeof kKinds[0] == static_cast<std::size_t>(Kind::never) + 1, "traits for every kind");

// Context. Japanese text and signs seldom run straight into an ASCII letter or
// sign, and never into half-width katakana after full-width text: both are what
// a two-byte character cut in the wrong place leaves.
constexpr int kLatinGlued = 16;
constexpr int kHalfWidthAfterFullWidth = 10;
// Bytes of other text seldom fall into place as a UTF-8 character of three or
// four bytes: each such character is evidence of UTF-8 in itself.
constexpr int kLongUtf8Character = 3;

struct Range {
    char32_t first;
    char32_t last;
    Kind kind;
};

// Two-byte CP932 codes (lead byte << 8 | trail byte); the first range that
// holds a code gives its kind.
constexpr Range kCodePageRanges[] = {
    {0x8152, 0x8155, Kind::hiragana},      // ヽヾゝゞ, repeat marks of kana
    {0x8158, 0x8158, Kind::common_kanji},  // 々, repeats the kanji before it
    {0x815B, 0x815B, Kind::katakana},      // ー, the long vowel of katakana words
    {0x8140, 0x81FC, Kind::mark},
    {0x824F, 0x829A, Kind::wide_latin},
    {0x829F, 0x82F1, Kind::hiragana},
    {0x8340, 0x8396, Kind::katakana},
    {0x839F, 0x8491, Kind::foreign_letter},  // Greek, Cyrillic
    {0x849F, 0x84BE, Kind::symbol},          // box drawing
    {0x8740, 0x879C, Kind::symbol},          // circled numbers, units, ㈱
    {0x889F, 0x9872, Kind::common_kanji},
    {0x989F, 0xEAA4, Kind::rare_kanji},
    {0xED40, 0xEEFC, Kind::rare_kanji},      // NEC's selection of IBM's kanji
    {0xF040, 0xF9FC, Kind::never},           // user-defined characters
    {0xFA40, 0xFA5B, Kind::symbol},          // IBM's numerals and signs
    {0xFA5C, 0xFC4B, Kind::rare_kanji},      // IBM's kanji
};

// Code points the code page lacks; the first range that holds one gives its kind.
constexpr Range kOutsideRanges[] = {
    {0x0080, 0x009F, Kind::never},  // C1 controls
    {0x00A0, 0x024F, Kind::foreign_letter},
    {0x0250, 0x036F, Kind::rare_symbol},  // phonetic letters, modifiers, combining marks
    {0x0370, 0x052F, Kind::foreign_letter},
    {0x1100, 0x11FF, Kind::hangul},
    {0x0530, 0x1FFF, Kind::other_script},
    {0x2000, 0x2BFF, Kind::rare_symbol},
    {0x2E80, 0x2FFF, Kind::rare_symbol},  // radicals
    {0x3000, 0x30FF, Kind::mark},    // Japanese punctuation and kana the code page lacks
    {0x3130, 0x318F, Kind::hangul},
    {0x3100, 0x33FF, Kind::rare_symbol},
    {0x3400, 0x4DBF, Kind::kanji_outside},
    {0x4DC0, 0x4DFF, Kind::rare_symbol},
    {0x4E00, 0x9FFF, Kind::kanji_outside},
    {0xA960, 0xA97F, Kind::hangul},
    {0xAC00, 0xD7FF, Kind::hangul},
    {0xD800, 0xF8FF, Kind::never},  // surrogates, private use
    {0xF900, 0xFAFF, Kind::kanji_outside},
    {0xFDD0, 0xFDEF, Kind::never},  // noncharacters
    {0xFE00, 0xFE0F, Kind::rare_symbol},
    {0xFF00, 0xFFEF, Kind::mark},
    {0xFFF0, 0xFFFF, Kind::never},
    {0x1F000, 0x1FAFF, Kind::emoji},
    {0x20000, 0x3FFFF, Kind::kanji_outside},
    {0xE0000, 0x10FFFF, Kind::never},  // tags, private use
};

template <std::size_t N>
Kind kind_in(const Range (&ranges)[N], char32_t code, Kind otherwise) {
    for (const Range& range : ranges)
        if (code >= range.first && code <= range.last) return range.kind;
    return otherwise;
}

Kind ascii_kind(unsigned char b) {
    if (b < 0x20) return Kind::separator;
    if (b == ' ') return Kind::space;
    if (b >= '0' && b <= '9') return Kind::digit;
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return Kind::letter;
    return Kind::ascii_mark;
}

// A character of the code page by its CP932 bytes (one or two).
Kind code_page_kind(const unsigned char* bytes, std::size_t size) {
    if (size == 1) return bytes[0] < 0x80 ? ascii_kind(bytes[0]) : plat::cp932::is_half_width_katakana(bytes[0]) ? Kind::half_width_kana : Kind::never;
    return kind_in(kCodePageRanges, static_cast<char32_t>(bytes[0] << 8 | bytes[1]), Kind::symbol);
}

// A code point read from UTF-8: by its place in the code page where the code
// page holds it, as its CP932 bytes would be read, else by its Unicode block.
Kind unicode_kind(char32_t code) {
    if (code < 0x80) return ascii_kind(static_cast<unsigned char>(code));
    if (code < 0x10000 && !(code >= 0xD800 && code <= 0xDFFF)) {
        const char16_t one[2] = {static_cast<char16_t>(code), 0};
        char bytes[8];
        const std::size_t produced = plat::wide_to_ansi(one, bytes, sizeof bytes);  // with its terminator
        if ((produced == 2 && bytes[0] != '?') || produced == 3)
            return code_page_kind(reinterpret_cast<const unsigned char*>(bytes), produced - 1);
    }
    return kind_in(kOutsideRanges, code, Kind::other_script);
}

bool is_japanese(Kind kind) {
    return kind == Kind::hiragana || kind == Kind::katakana || kind == Kind::common_kanji || kind == Kind::rare_kanji ||
           kind == Kind::kanji_outside;
}

// Adds up the cost of a reading, one character's kind after another.
struct Tally {
    long cost = 0;
    Kind last = Kind::separator;

    void add(Kind kind) {
        cost += kKinds[static_cast<int>(kind)].cost;
        if (!kKinds[static_cast<int>(last)].latin_after && (kind == Kind::letter || kind == Kind::ascii_mark))
            cost += kLatinGlued;
        if (is_japanese(last) && kind == Kind::half_width_kana) cost += kHalfWidthAfterFullWidth;
        last = kind;
    }
};

bool is_trail_byte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// One UTF-8 character at `p` (before `end`): its code point and length, or a
// length of 0 when the bytes there are not UTF-8.
char32_t utf8_character(const unsigned char* p, const unsigned char* end, std::size_t* length) {
    const unsigned char b = *p;
    const std::size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 4;
    *length = 0;
    if (extra == 4 || static_cast<std::size_t>(end - p) <= extra) return 0;
    char32_t code = extra == 0 ? b : b & (0x3F >> extra);
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = code << 6 | (p[i] & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    *length = extra + 1;
    return code;
}

}  // namespace

long shift_jis_cost(const unsigned char* p, const unsigned char* end) {
    Tally tally;
    while (p < end) {
        if (plat::cp932::is_lead_byte(*p) && end - p > 1 && is_trail_byte(p[1])) {
            // A pair the code page leaves unassigned comes back as its default character.
            char16_t unit = 0;
            const bool assigned = plat::ansi_to_wide(reinterpret_cast<const char*>(p), 2, &unit, 1) == 1 &&
                                  (unit != plat::cp932::kDefaultCharacter || (p[0] == 0x81 && p[1] == 0x45));
            tally.add(assigned ? code_page_kind(p, 2) : Kind::never);
            p += 2;
        } else {
            tally.add(plat::cp932::is_lead_byte(*p) ? Kind::never : code_page_kind(p, 1));
            ++p;
        }
    }
    return tally.cost;
}

long utf8_cost(const unsigned char* p, const unsigned char* end) {
    Tally tally;
    while (p < end) {
        std::size_t length = 0;
        const char32_t code = utf8_character(p, end, &length);
        tally.add(length == 0 ? Kind::never : unicode_kind(code));
        if (length >= 3) tally.cost -= kLongUtf8Character;
        p += length == 0 ? 1 : length;
    }
    return tally.cost;
}
