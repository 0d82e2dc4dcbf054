#include "contact_sheet.h"

#include <cmath>
#include <cstdio>

#include "pdfwriter/ansi_text.h"
#include "pdfwriter/exif.h"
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
    t.x = x0 + (grid.left + column * kColumnPitch);
    t.y = grid.base - row * kRowPitch;
    return t;
}

void append_thumbnail(std::string& out, const Thumbnail& t, int number, int orientation, const char* caption) {
    static constexpr char kFormat[] = "q %s Q\rBT /F0 6 Tf %.2f %.2f Td (%s) Tj ET\r";
    char drawing[kDrawingBuffer];
    if (format_image_drawing(drawing, sizeof drawing, number, orientation, ImageRect{t.x, t.y, t.width, t.height},
                             false) < 0)
        return;
    const int length = std::snprintf(nullptr, 0, kFormat, drawing, t.x, t.y - kCaptionDrop, caption);
    if (length <= 0) return;
    const std::size_t old_size = out.size();
    out.resize(old_size + static_cast<std::size_t>(length) + 1);
    std::snprintf(&out[old_size], static_cast<std::size_t>(length) + 1, kFormat, drawing, t.x, t.y - kCaptionDrop,
                  caption);
    out.resize(old_size + static_cast<std::size_t>(length));
}

std::string sheet_page_content(const SheetGrid& grid, const PageEntry* images, const int* orientations, int count,
                               int first) {
    std::string out;
    char caption[kAnsiEscapedBuffer];
    int j = first;
    for (int r = 0; r < grid.rows && j < count; ++r) {
        for (int c = 0; c < grid.columns && j < count; ++c, ++j) {
            const PageEntry& image = images[j];
            pdf_escape_ansi(caption, image.name);
            append_thumbnail(out, place_thumbnail(grid, r, c, image.width, image.height), j,
                             orientations ? orientations[j] : kOrientationUpright, caption);
        }
    }
    return out;
}
