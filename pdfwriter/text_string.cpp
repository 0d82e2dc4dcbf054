// Metadata text as PDF text strings: UTF-16BE with a byte-order mark, escaped
// byte by byte so that a reader gets the code units back unchanged.
#include "writer.h"

namespace {

// The escape letter for a byte, or 0 when the byte stands for itself.
constexpr char escape_for(unsigned char byte) {
    switch (byte) {
        case 0x08: return 'b';
        case 0x09: return 't';
        case 0x0A: return 'n';
        case 0x0C: return 'f';
        case 0x0D: return 'r';
        case 0x28: return '(';
        case 0x29: return ')';
        case 0x5C: return '\\';
        default: return 0;
    }
}

}  // namespace

int pdf_encode_text_string(const char16_t* text, unsigned char* out, std::size_t capacity) {
    if (capacity < 2) return -1;
    std::size_t n = 0;
    out[n++] = 0xFE;
    out[n++] = 0xFF;
    for (const char16_t* p = text; *p; ++p) {
        const unsigned char bytes[2] = {static_cast<unsigned char>(*p >> 8), static_cast<unsigned char>(*p & 0xFF)};
        for (unsigned char byte : bytes) {
            char escape = escape_for(byte);
            if (n + (escape ? 2 : 1) > capacity) return -1;
            if (escape) {
                out[n++] = '\\';
                out[n++] = static_cast<unsigned char>(escape);
            } else {
                out[n++] = byte;
            }
        }
    }
    return static_cast<int>(n);
}

void pdf_write_text_string(const char16_t* text) {
    unsigned char buffer[kFormatBuffer];
    int n = pdf_encode_text_string(text, buffer, sizeof buffer);
    if (n < 0) {
        pdf_writer.ok = 0;  // a cut text string would end inside an escape or a code unit
        return;
    }
    pdf_write_bytes(buffer, static_cast<std::size_t>(n));
}
