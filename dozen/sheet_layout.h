// The twelve-up sheet: a 10 x 15 cm page of 3 x 3.5 cm cells, three across and
// four up, each cell filled by the photograph, and a cross at every cell corner.
// Pure geometry and text, kept apart from the writing so that it can be checked
// on its own.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "pdfwriter/image_placement.h"

namespace dozen {

// Points (1/72 inch), used exactly as written: the content stream must not
// depend on how a centimetre would be converted at run time.
constexpr double kSheetWidth = 283.46456692913387;  // 10 cm
constexpr double kSheetHeight = 425.1968503937008;  // 15 cm
constexpr double kCellWidth = 85.03937007874016;    // 3 cm
constexpr double kCellHeight = 99.21259842519686;   // 3.5 cm
constexpr double kCentring = 0.5;                   // halves leftover space and overhang
constexpr double kCrossArm = 4.0;                   // a cut mark reaches this far from its corner
constexpr std::size_t kContentBuffer = 8192;        // twelve cells and twenty marks take about 2 kB
constexpr std::size_t kDrawingBuffer = 256;         // one copy's transformation and image

// How one copy covers its cell: the image's size on the page and how far its
// lower left corner lies left of and below the cell's.
struct CellFill {
    double image_width;
    double image_height;
    double shift_x;
    double shift_y;
};

// The copy covers the cell; the overhang is cut equally on both sides. Only
// the proportions of the upright photo count. Both sizes must be positive.
inline CellFill cell_fill(int pixel_width, int pixel_height) {
    const double pw = pixel_width;
    const double ph = pixel_height;
    CellFill fill;
    if (ph / kCellHeight < pw / kCellWidth) {
        // Wider than a cell: as high as the cell, strips lost left and right.
        fill.image_height = kCellHeight;
        fill.image_width = pw * kCellHeight / ph;
        fill.shift_x = (fill.image_width - kCellWidth) * kCentring;
        fill.shift_y = 0;
    } else {
        // Taller than a cell, or its very proportions: as wide as the cell.
        fill.image_width = kCellWidth;
        fill.image_height = ph * kCellWidth / pw;
        fill.shift_x = 0;
        fill.shift_y = (fill.image_height - kCellHeight) * kCentring;
    }
    return fill;
}

// A bounded text buffer being filled; a piece that does not fit spoils the
// whole text rather than being cut.
struct ContentText {
    char* out;
    std::size_t capacity;
    std::size_t length;
    bool failed;
};

inline void content_append(ContentText& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void content_append(ContentText& text, const char* format, ...) {
    if (text.failed) return;
    const std::size_t room = text.capacity - text.length;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text.out + text.length, room, format, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) >= room) {
        text.failed = true;
        return;
    }
    text.length += static_cast<std::size_t>(n);
}

// Writes the sheet's content stream into `out`: twelve clipped copies of /Im0,
// each upright by the photo's Exif `orientation`, column by column from the
// left and bottom to top in each, then the twenty
// cut marks. Positions grow by repeated addition, so every number is the same
// on every machine. Returns the length, or -1 when it does not fit `capacity`.
inline long sheet_content(const CellFill& fill, int orientation, char* out, std::size_t capacity) {
    if (capacity == 0) return -1;
    ContentText text{out, capacity, 0, false};
    out[0] = 0;
    const int columns = static_cast<int>(kSheetWidth / kCellWidth);
    const int rows = static_cast<int>(kSheetHeight / kCellHeight);
    const double left = (kSheetWidth - columns * kCellWidth) * kCentring;
    const double bottom = (kSheetHeight - rows * kCellHeight) * kCentring;

    double x = left;
    for (int column = 0; column < columns; ++column) {
        double y = bottom;
        for (int row = 0; row < rows; ++row) {
            char drawing[kDrawingBuffer];
            const ImageRect rect{x - fill.shift_x, y - fill.shift_y, fill.image_width, fill.image_height};
            if (format_image_drawing(drawing, sizeof drawing, 0, orientation, rect, false) < 0) return -1;
            content_append(text, "q %.2f %.2f %.2f %.2f re W n %s Q\r", x, y, kCellWidth, kCellHeight, drawing);
            y += kCellHeight;
        }
        x += kCellWidth;
    }

    content_append(text, "0 w 0 g\r");

    x = left;
    for (int column = 0; column <= columns; ++column) {
        double y = bottom;
        for (int row = 0; row <= rows; ++row) {
            content_append(text, "%.2f %.2f m %.2f %.2f l S %.2f %.2f m %.2f %.2f l S\r", x - kCrossArm, y, x + kCrossArm, y, x,
                        y - kCrossArm, x, y + kCrossArm);
            y += kCellHeight;
        }
        x += kCellWidth;
    }
    return text.failed ? -1 : static_cast<long>(text.length);
}

}  // namespace dozen
