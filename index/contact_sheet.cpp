/*
 * Lays out contact-sheet pages. sheet_grid fits columns and rows of square boxes into a page and
 * centres them. place_thumbnail and thumbnail_at fit a picture into its box, and caption_runs
 * splits a name into Latin-1 and other runs escaped for their fonts. append_thumbnail writes one
 * picture's drawing and clipped caption, and sheet_page_content walks rows, then columns, from the
 * index first until the grid or count runs out.
 */
#include "contact_sheet.h"

#include <cmath>
#include <cstdio>

#include "pdfwriter/ansi_text.h"
#include "pdfwriter/content_text.h"
#include "pdfwriter/gothic_metrics.h"
#include "pdfwriter/helvetica_metrics.h"
#include "pdfwriter/image_placement.h"
#include "pdfwriter/limits.h"
#include "photo/exif.h"

SheetGrid sheet_grid(double width, double height, int count) {
    SheetGrid grid;
    // Adding one gap to the width lets the last column go without a trailing gap; for example,
    // width 500, gap 10 and pitch 110 give floor(510/110) = 4 columns.
    grid.columns = static_cast<int>(std::floor((width + kBoxGap) / kColumnPitch));
    grid.rows = static_cast<int>(std::floor(height / kRowPitch));
    grid.per_page = grid.columns * grid.rows;
    // Rounds up: 10 images at 4 per page give (4 + 9) / 4 = 3 pages. A page too small for one box
    // gives 0 per page and 0 pages.
    grid.pages = grid.per_page > 0 ? (grid.per_page + count - 1) / grid.per_page : 0;
    // left centres the row of boxes across the width; base is the bottom of the top row's boxes,
    // with the block of rows centred vertically and y growing upward.
    grid.left = (width - grid.columns * kThumbnailBox - (grid.columns - 1) * kBoxGap) * 0.5;
    grid.base = (grid.rows * kRowPitch + height) * 0.5 - kThumbnailBox;
    return grid;
}

Thumbnail place_thumbnail(const SheetGrid& grid, int row, int column, double w, double h) {
    Thumbnail t;
    double x0;
    // A landscape picture fills the box width and sits at its left edge; a portrait or square one
    // fills the height and is centred across. With box 100, a 400 by 300 photo becomes 100 by 75.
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
    // Each row below the first lies one kRowPitch lower.
    t.y = grid.base - row * kRowPitch;
    return t;
}

Thumbnail thumbnail_at(const SheetGrid& grid, int number, double w, double h) {
    // The remainder gives the position on the picture's own page; the guards avoid dividing by
    // zero on a grid with no boxes.
    const int on_page = grid.per_page > 0 ? number % grid.per_page : 0;
    const int columns = grid.columns > 0 ? grid.columns : 1;
    return place_thumbnail(grid, on_page / columns, on_page % columns, w, h);
}

std::vector<CaptionRun> caption_runs(const char16_t* name) {
    std::vector<CaptionRun> runs;
    char16_t piece[kPageNameUnits];
    char escaped[kAnsiEscapedBuffer];
    const char16_t* p = name;
    // n counts units across the whole name, capped at kPageNameUnits - 1, so a longer name is cut.
    // Each pass takes the longest run on one side of 0xFF, turning control units into '?'.
    // "Café東京" gives a Latin run "Café" and a gothic run "東京".
    for (std::size_t n = 0; n + 1 < kPageNameUnits && *p != 0;) {
        const bool latin = *p <= 0xFF;
        std::size_t k = 0;
        for (; *p != 0 && n + 1 < kPageNameUnits && (*p <= 0xFF) == latin; ++p, ++k, ++n)
            piece[k] = *p < 0x20 || *p == 0x7F ? u'?' : *p;
        piece[k] = 0;
        if (latin)
            pdf_escape_latin(escaped, piece);
        else
            pdf_escape_gothic(escaped, piece);
        runs.push_back({latin ? CaptionFont::latin : CaptionFont::gothic, escaped});
    }
    return runs;
}

void append_thumbnail(std::string& out, const Thumbnail& t, int number, int orientation,
                      const std::vector<CaptionRun>& caption) {
    char drawing[kDrawingBuffer];
    // When the drawing does not fit its buffer, the thumbnail and its caption are both left out.
    if (format_image_drawing(drawing, sizeof drawing, number, orientation, ImageRect{t.x, t.y, t.width, t.height},
                             false) < 0)
        return;
    content_append(out, "q %s Q\r", drawing);
    // The caption starts under the picture's left edge and stays inside its
    // column: squeezed to the room left in the box when it is wider, and
    // clipped to the box, so that it never runs into the next one.
    const double room = t.box_left + kThumbnailBox - t.x;
    int width = 0;
    for (const CaptionRun& run : caption)
        width += run.font == CaptionFont::latin ? helvetica_literal_width(run.text.c_str())
                                                : gothic_literal_width(run.text.c_str());
    // The metric widths are in thousandths of the text size: 5000 units at size 8 come to 40
    // points.
    const double natural = width * kCaptionSize / 1000.0;
    const CaptionFont first = caption.empty() ? CaptionFont::latin : caption.front().font;
    // Clips to the box width, from the descent below the baseline up to the box's bottom, and sets
    // the first run's font; the font's enum value is the number in its /F resource name.
    content_append(out, "q %.2f %.2f %.2f %.2f re W n BT /F%d %d Tf ", t.box_left, t.y - kCaptionDrop - kCaptionDescent,
                   kThumbnailBox, kCaptionDrop, static_cast<int>(first), kCaptionSize);
    // The horizontal scaling holds for every run of the text object.
    if (natural > room) content_append(out, "%.2f Tz ", 100.0 * room / natural);
    content_append(out, "%.2f %.2f Td", t.x, t.y - kCaptionDrop);
    // An empty name still draws an empty string inside the text object.
    if (caption.empty()) content_append(out, " () Tj");
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // From the second run on, the font changes before each string; the first font was already
        // set above.
        if (i > 0) content_append(out, " /F%d %d Tf", static_cast<int>(caption[i].font), kCaptionSize);
        content_append(out, " (%s) Tj", caption[i].text.c_str());
    }
    content_append(out, " ET Q\r");
}

// Pictures are taken from index first onwards; without orientations every picture is drawn
// upright.
std::string sheet_page_content(const SheetGrid& grid, const PageEntry* images, const int* orientations, int count,
                               int first) {
    std::string out;
    int j = first;
    for (int r = 0; r < grid.rows && j < count; ++r) {
        for (int c = 0; c < grid.columns && j < count; ++c, ++j) {
            const PageEntry& image = images[j];
            append_thumbnail(out, place_thumbnail(grid, r, c, image.width, image.height), j,
                             orientations ? orientations[j] : kOrientationUpright, caption_runs(image.name));
        }
    }
    return out;
}
