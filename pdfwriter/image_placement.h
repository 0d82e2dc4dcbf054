// Drawing an image the way up its photograph is meant to be seen: one place
// turns "image /ImN, stored with this orientation, upright in this rectangle"
// into the content stream's transformation.
#pragma once

#include <cstddef>

// Where the upright picture goes on the page, in points.
struct ImageRect {
    double x;
    double y;
    double width;
    double height;
};

// Writes "a b c d e f cm /ImN Do" for image `number` into `out`: the image's
// unit square mapped onto `rect`, mirrored and turned by its Exif `orientation`
// (1 to 8; anything else is taken as upright) so that the picture stands
// upright. A coefficient that the orientation makes zero is written "0", any
// other "%.2f"; with `at_origin` the rectangle lies at the page's origin, and a
// translation that is then zero is written "0" too. Returns the length, or -1
// when the text does not fit `capacity`.
long format_image_drawing(char* out, std::size_t capacity, int number, int orientation, const ImageRect& rect,
                          bool at_origin);

// "q <drawing> Q": image `number` filling a page of `width` by `height` points
// from its origin, upright. Returns the length, or -1 when it does not fit.
long format_page_photo(char* out, std::size_t capacity, int number, int orientation, double width, double height);

// The rectangle's size in the proportions of the stored pixels (width and
// height swapped back for orientations 5 to 8), as callers fitting a stored
// image's pixels need it.
void upright_size(int stored_width, int stored_height, int orientation, int* width, int* height);
