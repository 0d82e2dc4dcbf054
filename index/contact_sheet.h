// The contact sheet's layout: an A4 landscape page of thumbnails in a grid,
// each with its file name under it.
#pragma once

#include <string>
#include <vector>

#include "pdfwriter/skeleton.h"

constexpr double kSheetWidth = 841.8897637795276;   // 29.7 cm
constexpr double kSheetHeight = 595.2755905511812;  // 21 cm
constexpr double kThumbnailBox = 85.03937007874016;       // 3 cm square a thumbnail fits into
constexpr double kColumnPitch = 99.21259842519686;        // 3.5 cm
constexpr double kRowPitch = 106.2992125984252;           // 3.75 cm
constexpr double kBoxGap = 14.173228346456694;            // 0.5 cm between two boxes
constexpr double kCaptionDrop = 12.0;                     // caption baseline below the image
constexpr int kCaptionSize = 6;                           // points
constexpr double kCaptionDescent = 2.0;                   // room below the baseline kept by the caption's clip
constexpr std::size_t kDrawingBuffer = 256;               // one thumbnail's transformation and image

struct SheetGrid {
    int columns;
    int rows;
    int per_page;
    int pages;
    double left;  // left edge of the first column's boxes
    double base;  // bottom edge of the first row's boxes
};

// The grid of a sheet of the given size for `count` images.
SheetGrid sheet_grid(double width, double height, int count);

struct Thumbnail {
    double width;     // drawn width (sw)
    double height;    // drawn height (sh)
    double x;         // lower left corner of the image
    double y;
    double box_left;  // left edge of its column's box
};

// Image of w by h (any unit, only the ratio counts) in the cell at `row`,
// `column`: fitted into the box, centred across it, standing on its bottom.
Thumbnail place_thumbnail(const SheetGrid& grid, int row, int column, double w, double h);

// Where image `number` of the sorted table goes on its page.
Thumbnail thumbnail_at(const SheetGrid& grid, int number, double w, double h);

// The sheet's fonts by resource number: /F0 the Japanese font, /F1 Helvetica.
enum class CaptionFont { gothic = 0, latin = 1 };

// A stretch of a caption set in one font, escaped for a literal string in that
// font's encoding.
struct CaptionRun {
    CaptionFont font;
    std::string text;
};

// `name` as its caption shows it: characters up to U+00FF in Helvetica
// (WinAnsi bytes), the others in the Japanese font (its code page, look-alikes
// taken to the code page's own), so that every reader gives each character
// back; a control character is shown as '?'.
std::vector<CaptionRun> caption_runs(const char16_t* name);

// Appends the drawing of image `number`, upright by its Exif `orientation`, and
// its caption, one text object whose runs each measure by their own font.
void append_thumbnail(std::string& out, const Thumbnail& thumbnail, int number, int orientation,
                      const std::vector<CaptionRun>& caption);

// The content of the page that starts with image `first` of the sorted table:
// the next per_page images, row by row, left to right. `orientations` (may be
// null: all upright) holds each image's Exif orientation.
std::string sheet_page_content(const SheetGrid& grid, const PageEntry* images, const int* orientations, int count,
                               int first);
