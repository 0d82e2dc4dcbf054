// UTF-8 and UTF-16, the same on every system: Linux file names and the test
// helpers arrive as UTF-8, the programs work in UTF-16.
#include "platform.h"

namespace plat {

namespace {

// Hands `put` the UTF-8 bytes of one character.
template <class Put>
void put_utf8(char32_t c, Put&& put) {
    if (c < 0x80) {
        put(static_cast<char>(c));
    } else if (c < 0x800) {
        put(static_cast<char>(0xC0 | (c >> 6)));
        put(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        put(static_cast<char>(0xE0 | (c >> 12)));
        put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        put(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        put(static_cast<char>(0xF0 | (c >> 18)));
        put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        put(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Hands `put` the UTF-8 bytes of `text`: an escaped byte (U+DC80 + byte) goes
// back as itself, a lone surrogate as U+FFFD.
template <class Put>
void put_utf16_as_utf8(const char16_t* text, Put&& put) {
    for (const char16_t* p = text; *p; ++p) {
        char16_t u = *p;
        if (u >= 0xD800 && u <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            put_utf8(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (p[1] - 0xDC00), put);
            ++p;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            put(static_cast<char>(u - 0xDC00));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            put_utf8(0xFFFD, put);
        } else {
            put_utf8(u, put);
        }
    }
}

}  // namespace

std::u16string utf8_to_utf16(const std::string& text) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char b = *p;
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool valid = extra >= 0 && end - p > extra;
        for (int i = 1; valid && i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (valid && ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000) ||
                      (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
            valid = false;
        if (!valid) {
            out += static_cast<char16_t>(0xDC00 + b);  // b >= 0x80 here: ASCII is always valid
            ++p;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        p += extra + 1;
    }
    return out;
}

std::string utf16_to_utf8(const char16_t* text) {
    std::string out;
    put_utf16_as_utf8(text, [&out](char byte) { out += byte; });
    return out;
}

std::size_t utf16_to_utf8_into(const char16_t* text, char* out, std::size_t capacity) {
    std::size_t n = 0;
    put_utf16_as_utf8(text, [&](char byte) {
        if (n + 1 < capacity) out[n++] = byte;
    });
    if (capacity > 0) out[n] = 0;
    return n;
}

std::string utf16_to_utf8(const std::u16string& text) { return utf16_to_utf8(text.c_str()); }

}  // namespace plat
