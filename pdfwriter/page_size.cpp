#include "page_size.h"

#include "limits.h"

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
