// Widths of the Japanese Gothic font's glyphs as its encoding reaches them, in
// thousandths of the font size: single bytes 0x20 to 0x7E are the proportional
// Latin glyphs (CIDs 1 to 95), 0xA1 to 0xDF the half-width katakana (CIDs 327
// to 389), and every double-byte character is full width.
#pragma once

#include <cstddef>

constexpr int kGothicFirstLatinCid = 1;
constexpr int kGothicLatinCount = 95;  // bytes 0x20 to 0x7E
constexpr int kGothicFirstKanaCid = 327;
constexpr int kGothicLastKanaCid = 389;
constexpr int kGothicHalfWidth = 500;
constexpr int kGothicFullWidth = 1000;

// The proportional Latin widths of a Gothic design (measured from IPAPGothic,
// whose proportional Latin follows the same metrics as the system font it stands in for).
constexpr int kGothicLatinWidths[kGothicLatinCount] = {
    270, 298, 338, 630, 630, 850, 695, 193, 333, 333, 370, 630, 264, 358, 264, 500, 630, 630, 630, 630,
    630, 630, 630, 630, 630, 630, 320, 320, 630, 630, 630, 551, 894, 637, 659, 725, 757, 595, 572, 753,
    750, 289, 380, 646, 526, 902, 760, 797, 621, 797, 648, 585, 599, 747, 637, 928, 686, 619, 642, 300,
    630, 300, 500, 500, 500, 550, 624, 544, 624, 569, 306, 555, 607, 270, 270, 518, 270, 871, 604, 604,
    621, 622, 370, 462, 346, 604, 486, 752, 489, 492, 473, 329, 200, 329, 500,
};

// The width of a literal string's text as pdf_escape_ansi writes it (Shift-JIS,
// "(", ")" and backslash escaped): each escaped byte counts once.
int gothic_literal_width(const char* escaped);
