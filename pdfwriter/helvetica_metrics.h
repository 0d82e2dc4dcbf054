// Widths of Helvetica's glyphs under WinAnsiEncoding, in thousandths of the
// font size, as its font metrics give them.
#pragma once

constexpr int kHelveticaFirstCode = 0x20;
constexpr int kHelveticaCodeCount = 0x100 - kHelveticaFirstCode;
constexpr int kHelveticaDefaultWidth = 556;  // the question mark, shown for what has no glyph

// 0x20 to 0x7E, then 0x7F to 0x9F (not shown by pdf_escape_latin: the question
// mark's width), then Latin-1 0xA0 to 0xFF.
constexpr int kHelveticaWidths[kHelveticaCodeCount] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,   // 0x20
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,   // 0x30
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // 0x40
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // 0x50
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // 0x60
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 556,   // 0x70
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556,   // 0x80
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556,   // 0x90
    278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333,   // 0xA0
    400, 584, 333, 333, 333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611,   // 0xB0
    667, 667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,  // 0xC0
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,   // 0xD0
    556, 556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278,   // 0xE0
    556, 556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500,   // 0xF0
};

// The width of a literal string's text as pdf_escape_latin writes it ("(", ")"
// and backslash escaped): each escaped byte counts once.
int helvetica_literal_width(const char* escaped);
