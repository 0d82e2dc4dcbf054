/*
 * Sums the WinAnsi widths of escaped literal text, skipping each escaping backslash; bytes below
 * 0x20 take the default width.
 */
#include "helvetica_metrics.h"

int helvetica_literal_width(const char* escaped) {
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(escaped); *p; ++p) {
        if (*p == '\\' && p[1] != 0) ++p;
        width += *p >= kHelveticaFirstCode ? kHelveticaWidths[*p - kHelveticaFirstCode] : kHelveticaDefaultWidth;
    }
    return width;
}
