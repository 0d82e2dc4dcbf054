#include "ansi_text.h"

#include <cstddef>

#include "platform/platform.h"

namespace {

// Characters that the JIS mapping (which Linux and macOS input methods follow)
// and the Windows code page give different code points for the same glyph:
// CP932 holds only the second of each pair, and a conversion without look-alikes
// turns the first into '?'.
struct Counterpart {
    char16_t jis;
    char16_t code_page;
};
constexpr Counterpart kCodePageCounterparts[] = {
    {u'\u00A2', u'\uFFE0'},  // cent sign
    {u'\u00A3', u'\uFFE1'},  // pound sign
    {u'\u00A5', u'\uFFE5'},  // yen sign (0x5C is a backslash in CP932)
    {u'\u00A6', u'\uFFE4'},  // broken bar
    {u'\u00AC', u'\uFFE2'},  // not sign
    {u'\u2014', u'\u2015'},  // em dash
    {u'\u2016', u'\u2225'},  // double vertical line
    {u'\u203E', u'\uFFE3'},  // overline (0x7E is a tilde in CP932)
    {u'\u2212', u'\uFF0D'},  // minus sign
    {u'\u301C', u'\uFF5E'},  // wave dash
};

char16_t code_page_counterpart(char16_t c) {
    for (const Counterpart& pair : kCodePageCounterparts)
        if (pair.jis == c) return pair.code_page;
    return c;
}

// Converts as much of `text` as fits `capacity` bytes (zero included), one
// character at a time, so that no double-byte character is ever cut in half.
// For `shown` text each character is first taken to its code-page counterpart.
std::size_t convert_whole_characters(const char16_t* text, char* out, std::size_t capacity, bool shown) {
    std::size_t used = 0;
    for (const char16_t* p = text; *p != 0;) {
        const bool pair = *p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF;
        const std::size_t units = pair ? 2 : 1;
        const char16_t first = shown && !pair ? code_page_counterpart(p[0]) : p[0];
        char16_t one[3] = {first, pair ? p[1] : char16_t{0}, 0};
        char piece[8];
        const std::size_t produced = plat::wide_to_ansi(one, piece, sizeof piece);
        if (produced < 2 || used + produced > capacity) break;  // produced counts the zero
        for (std::size_t i = 0; i + 1 < produced; ++i) out[used++] = piece[i];
        p += units;
    }
    out[used] = 0;
    return used + 1;
}

}  // namespace

char* pdf_escape_literal(char* out, const char* bytes, bool line_ends) {
    std::size_t used = 0;
    for (const char* p = bytes; *p != 0; ++p) {
        if (line_ends && (*p == '\r' || *p == '\n')) {
            out[used++] = '\\';
            out[used++] = *p == '\r' ? 'r' : 'n';
            continue;
        }
        if (*p == '(' || *p == ')' || *p == '\\') out[used++] = '\\';
        out[used++] = *p;
    }
    out[used] = 0;
    return out;
}

namespace {

char* escape_in_code_page(char* out, const char16_t* text, bool line_ends) {
    char ansi[kAnsiBuffer];
    if (plat::wide_to_ansi(text, ansi, sizeof ansi) == 0) convert_whole_characters(text, ansi, sizeof ansi, false);
    return pdf_escape_literal(out, ansi, line_ends);
}

}  // namespace

char* pdf_escape_ansi(char* out, const char16_t* text) { return escape_in_code_page(out, text, false); }

char* pdf_escape_ansi_name(char* out, const char16_t* name) { return escape_in_code_page(out, name, true); }

char* pdf_escape_gothic(char* out, const char16_t* text) {
    char ansi[kAnsiBuffer];
    convert_whole_characters(text, ansi, sizeof ansi, true);
    return pdf_escape_literal(out, ansi, false);
}

char* pdf_escape_latin(char* out, const char16_t* text) {
    char bytes[kAnsiBuffer];
    std::size_t used = 0;
    for (const char16_t* p = text; *p != 0 && used + 1 < sizeof bytes; ++p) {
        // WinAnsiEncoding gives 0x80 to 0x9F glyphs that are not those control characters.
        const bool shown = (*p >= 0x20 && *p < 0x7F) || (*p >= 0xA0 && *p <= 0xFF);
        bytes[used++] = shown ? static_cast<char>(*p) : '?';
    }
    bytes[used] = 0;
    return pdf_escape_literal(out, bytes, false);
}
