// The browser's ANSI code page, CP932, from tables: the browser offers no CP932
// converter, so make_cp932_table writes down at build time what the Linux
// build's converter does with every byte sequence and every code point, and
// this file only looks them up. Characters are measured as Windows measures
// them, as on Linux.
#include <algorithm>

#include "cp932_table.inc"
#include "platform.h"
#include "shift_jis.h"

namespace plat {

namespace {

// The bytes of one BMP code point, one (below 0x100) or lead * 256 + trail;
// '?' when the code page lacks it.
unsigned encoded(char16_t unit) {
    const char16_t* units = cp932_table::kEncodableUnits;
    const char16_t* end = units + cp932_table::kEncodable;
    const char16_t* found = std::lower_bound(units, end, unit);
    return found != end && *found == unit ? cp932_table::kEncodedBytes[found - units] : unsigned{'?'};
}

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::size_t wide_to_ansi(const char16_t* text, char* out, std::size_t capacity) {
    std::size_t written = 0;
    for (const char16_t* p = text;; ++p) {
        if (*p == 0) {
            if (written + 1 > capacity) return 0;
            out[written++] = 0;
            return written;
        }
        // A character beyond the BMP: the code page has none.
        const bool pair = is_high_surrogate(*p) && is_low_surrogate(p[1]);
        const unsigned bytes = pair ? unsigned{'?'} : encoded(*p);
        const std::size_t produced = bytes > 0xFF ? 2 : 1;
        if (written + produced + 1 > capacity) return 0;
        if (produced == 2) out[written++] = static_cast<char>(bytes >> 8);
        out[written++] = static_cast<char>(bytes & 0xFF);
        if (pair) ++p;
    }
}

std::size_t ansi_to_wide(const char* bytes, std::size_t size, char16_t* out, std::size_t capacity) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + size;
    std::size_t written = 0;
    // A lead byte takes the next byte with it, whatever it is, a zero excepted.
    while (p < end) {
        const bool pair = cp932::is_lead_byte(*p) && end - p > 1 && p[1] != 0;
        const char16_t unit = pair ? cp932_table::kPairs[cp932_table::kLeadRow[*p]][p[1]] : cp932_table::kSingle[*p];
        if (written == capacity) return 0;
        out[written++] = unit;
        p += pair ? 2 : 1;
    }
    return written;
}

}  // namespace plat
