#include "contact_sheet.h"

#include <cmath>
#include <cstdio>

#include "pdfwriter/ansi_text.h"
#include "pdfwriter/content_text.h"
#include "pdfwriter/exif.h"
#include "pdfwriter/gothic_metrics.h"
#include "pdfwriter/helvetica_metrics.h"
#include "pdfwriter/image_placement.h"
#include "pdfwriter/limits.h"

SheetGrid sheet_grid(double width, double height, int count) {
    SheetGrid grid;
    grid.columns = static_cast<int>(std::floor((width + kBoxGap) / kColumnPitch));
    grid.rows = static_cast<int>(std::floor(height / kRowPitch));
    grid.per_page = grid.columns * grid.rows;
    grid.pages = grid.per_page > 0 ? (grid.per_page + count - 1) / grid.per_page : 0;
    grid.left = (width - grid.columns * kThumbnailBox - (grid.columns - 1) * kBoxGap) * 0.5;
    grid.base = (grid.rows * kRowPitch + height) * 0.5 - kThumbnailBox;
    return grid;
}

Thumbnail place_thumbnail(const SheetGrid& grid, int row, int column, double w, double h) {
    Thumbnail t;
    double x0;
    if (h < w) {
        t.width = kThumbnailBox;
        t.height = kThumbnailBox * h / w;
        x0 = 0;
    } else {
        t.height = kThumbnailBox;
        t.width = w * kThumbnailBox / h;
        x0 = (kThumbnailBox - t.width) * 0.5;
    }
    t.box_left = grid.left + column * kColumnPitch;
    t.x = x0 + t.box_left;
    t.y = grid.base - row * kRowPitch;
    return t;
}

Thumbnail thumbnail_at(const SheetGrid& grid, int number, double w, double h) {
    const int on_page = grid.per_page > 0 ? number % grid.per_page : 0;
    const int columns = grid.columns > 0 ? grid.columns : 1;
    return place_thumbnail(grid, on_page / columns, on_page % columns, w, h);
}

void append_thumbnail(std::string& out, const Thumbnail& t, int number, int orientation, const char* caption,
                      CaptionFont font) {
    char drawing[kDrawingBuffer];
    if (format_image_drawing(drawing, sizeof drawing, number, orientation, ImageRect{t.x, t.y, t.width, t.height},
                             false) < 0)
        return;
    content_append(out, "q %s Q\r", drawing);
    // The caption starts under the picture's left edge and stays inside its
    // column: squeezed to the room left in the box when it is wider, and
    // clipped to the box, so that it never runs into the next one.
    const double room = t.box_left + kThumbnailBox - t.x;
    const bool latin = font == CaptionFont::latin;
    const int width = latin ? helvetica_literal_width(caption) : gothic_literal_width(caption);
    const double natural = width * kCaptionSize / 1000.0;
    content_append(out, "q %.2f %.2f %.2f %.2f re W n BT /F%d %d Tf ", t.box_left, t.y - kCaptionDrop - kCaptionDescent,
                  kThumbnailBox, kCaptionDrop, static_cast<int>(font), kCaptionSize);
    if (natural > room) content_append(out, "%.2f Tz ", 100.0 * room / natural);
    content_append(out, "%.2f %.2f Td (%s) Tj ET Q\r", t.x, t.y - kCaptionDrop, caption);
}

std::string sheet_page_content(const SheetGrid& grid, const PageEntry* images, const int* orientations, int count,
                               int first) {
    std::string out;
    char caption[kAnsiEscapedBuffer];
    int j = first;
    for (int r = 0; r < grid.rows && j < count; ++r) {
        for (int c = 0; c < grid.columns && j < count; ++c, ++j) {
            const PageEntry& image = images[j];
            // A control character in a name has no glyph: the caption shows '?'
            // there, as for a character the code page lacks.
            char16_t shown[kPageNameUnits];
            std::size_t k = 0;
            for (; image.name[k] != 0 && k + 1 < kPageNameUnits; ++k)
                shown[k] = image.name[k] < 0x20 || image.name[k] == 0x7F ? u'?' : image.name[k];
            shown[k] = 0;
            // A name within Latin-1 is set in Helvetica, which every reader has;
            // others in the Japanese font.
            const CaptionFont font = is_latin_text(shown) ? CaptionFont::latin : CaptionFont::gothic;
            if (font == CaptionFont::latin)
                pdf_escape_latin(caption, shown);
            else
                pdf_escape_gothic(caption, shown);
            append_thumbnail(out, place_thumbnail(grid, r, c, image.width, image.height), j,
                             orientations ? orientations[j] : kOrientationUpright, caption, font);
        }
    }
    return out;
}
