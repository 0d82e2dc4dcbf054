#include "page_size.h"

#include <utility>

#include "limits.h"
#include "photo/exif.h"
#include "photo/jpeg_header.h"

void fit_page_size(double* width, double* height) {
    if (!(*width > 0 && *height > 0)) return;  // no page at all: the callers refuse it
    double* longer = *width >= *height ? width : height;
    double* shorter = longer == width ? height : width;
    if (*longer > kMaxPageSide) {
        // Multiplying before dividing keeps exact results exact (3000 x 14400 / 16000 is 2700).
        *shorter = *shorter * kMaxPageSide / *longer;
        *longer = kMaxPageSide;
    } else if (*shorter < kMinPageSide) {
        const double longer_scaled = *longer * kMinPageSide / *shorter;
        *longer = longer_scaled < kMaxPageSide ? longer_scaled : kMaxPageSide;
        *shorter = kMinPageSide;
    }
    if (*shorter < kMinPageSide) *shorter = kMinPageSide;
}

namespace {

// The page extent of `pixels` at the JFIF density: the stated print size, or one
// point per pixel when the file states none (no JFIF, unit 0, a density of 0).
// pixels * 72 is exact, and dividing it keeps 3000 pixels at 300 dpi at 720.
double page_extent(int pixels, int density, const JpegInfo& info) {
    const bool stated = info.x_density != 0 && info.y_density != 0;
    if (stated && info.density_unit == 1) return pixels * 72.0 / density;
    if (stated && info.density_unit == 2) return pixels * 72.0 / (density * 2.54);
    return pixels;
}

}  // namespace

void photo_page_size(const JpegInfo& info, double* width, double* height) {
    *width = page_extent(info.width, info.x_density, info);
    *height = page_extent(info.height, info.y_density, info);
    // The page holds the photograph the way up it is meant to be seen.
    if (orientation_swaps_sides(info.orientation)) std::swap(*width, *height);
    // A page the photo's size, within what every reader opens; the image is scaled to it.
    fit_page_size(width, height);
}
