#include "ansi_text.h"

#include <cstddef>

#include "platform/platform.h"

namespace {

// Converts as much of `text` as fits `capacity` bytes (zero included), one
// character at a time, so that no double-byte character is ever cut in half.
std::size_t convert_whole_characters(const char16_t* text, char* out, std::size_t capacity) {
    std::size_t used = 0;
    for (const char16_t* p = text; *p != 0;) {
        const bool pair = *p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF;
        const std::size_t units = pair ? 2 : 1;
        char16_t one[3] = {p[0], pair ? p[1] : char16_t{0}, 0};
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
    if (plat::wide_to_ansi(text, ansi, sizeof ansi) == 0) convert_whole_characters(text, ansi, sizeof ansi);
    return pdf_escape_literal(out, ansi, line_ends);
}

}  // namespace

char* pdf_escape_ansi(char* out, const char16_t* text) { return escape_in_code_page(out, text, false); }

char* pdf_escape_ansi_name(char* out, const char16_t* name) { return escape_in_code_page(out, name, true); }
