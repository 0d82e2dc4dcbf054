#include "image_placement.h"

#include <cstdio>

#include "photo/exif.h"

namespace {

// One coefficient: structurally zero, or a value written "%.2f".
struct Term {
    bool zero;
    double value;
};

constexpr std::size_t kTermBuffer = 32;

// The image's unit square (s right along the stored rows, t up, the first row on
// top) lands on the upright rectangle (X, Y) as the Exif orientation says where
// the stored first row and first column are seen:
//   1: X = s,     Y = t        2: X = 1 - s, Y = t        3: X = 1 - s, Y = 1 - t
//   4: X = s,     Y = 1 - t    5: X = 1 - t, Y = 1 - s    6: X = t,     Y = 1 - s
//   7: X = t,     Y = s        8: X = 1 - t, Y = s
// Each X = u or 1 - u contributes +-width to a coefficient, and the "1 -" a width
// to the translation; the same for Y with the height.
struct Mapping {
    int x_from;  // 0: X follows s, 1: X follows t
    bool x_flipped;
    bool y_flipped;
};

constexpr Mapping kMappings[kOrientationLast + 1] = {
    {0, false, false},                                        // (unused)
    {0, false, false}, {0, true, false}, {0, true, true},  {0, false, true},
    {1, true, true},   {1, false, true}, {1, false, false}, {1, true, false},
};

void write_term(char (&out)[kTermBuffer], const Term& term) {
    if (term.zero)
        std::snprintf(out, sizeof out, "0");
    else
        std::snprintf(out, sizeof out, "%.2f", term.value);
}

}  // namespace

long format_image_drawing(char* out, std::size_t capacity, int number, int orientation, const ImageRect& rect,
                          bool at_origin) {
    if (orientation < kOrientationUpright || orientation > kOrientationLast) orientation = kOrientationUpright;
    const Mapping& m = kMappings[orientation];
    const double w = m.x_flipped ? -rect.width : rect.width;
    const double h = m.y_flipped ? -rect.height : rect.height;
    // (a, b) is where s goes, (c, d) where t goes; X feeds a or c, Y feeds b or d.
    Term a{true, 0}, b{true, 0}, c{true, 0}, d{true, 0};
    (m.x_from == 0 ? a : c) = Term{false, w};
    (m.x_from == 0 ? d : b) = Term{false, h};
    const Term e{at_origin && !m.x_flipped, rect.x + (m.x_flipped ? rect.width : 0)};
    const Term f{at_origin && !m.y_flipped, rect.y + (m.y_flipped ? rect.height : 0)};

    char text[6][kTermBuffer];
    const Term terms[6] = {a, b, c, d, e, f};
    for (int i = 0; i < 6; ++i) write_term(text[i], terms[i]);
    const int n = std::snprintf(out, capacity, "%s %s %s %s %s %s cm /Im%d Do", text[0], text[1], text[2], text[3],
                                text[4], text[5], number);
    if (n < 0 || static_cast<std::size_t>(n) >= capacity) return -1;
    return n;
}

long format_page_photo(char* out, std::size_t capacity, int number, int orientation, double width, double height) {
    if (capacity < 2) return -1;
    out[0] = 'q';
    out[1] = ' ';
    const long drawing =
        format_image_drawing(out + 2, capacity - 2, number, orientation, ImageRect{0, 0, width, height}, true);
    if (drawing < 0 || static_cast<std::size_t>(drawing) + 4 >= capacity) return -1;
    out[2 + drawing] = ' ';
    out[3 + drawing] = 'Q';
    out[4 + drawing] = 0;
    return drawing + 4;
}

void upright_size(int stored_width, int stored_height, int orientation, int* width, int* height) {
    const bool swap = orientation_swaps_sides(orientation) && orientation <= kOrientationLast;
    *width = swap ? stored_height : stored_width;
    *height = swap ? stored_width : stored_height;
}
