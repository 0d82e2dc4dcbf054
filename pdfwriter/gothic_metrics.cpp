/*
 * Measures escaped Shift-JIS literal text in the Gothic font: the escapes are undone first, then
 * each single byte or double-byte pair is given its width from the header's tables.
 */
#include "gothic_metrics.h"

#include <string>

namespace {

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

int gothic_literal_width(const char* escaped) {
    // Unescaped first: a trail byte 0x5C is escaped like a backslash.
    std::string bytes;
    for (const char* p = escaped; *p; ++p) {
        if (*p == '\\' && p[1] != 0) ++p;
        bytes += *p;
    }
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.c_str()); *p; ++p) {
        if (*p >= 0x20 && *p <= 0x7E) {
            width += kGothicLatinWidths[*p - 0x20];
        } else if (*p >= 0xA1 && *p <= 0xDF) {
            width += kGothicHalfWidth;
        } else if (is_lead_byte(*p) && p[1] != 0) {
            width += kGothicFullWidth;
            ++p;
        } else {
            width += kGothicFullWidth;  // anything else: the default width
        }
    }
    return width;
}
