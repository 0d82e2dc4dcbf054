// Colour as readers draw it: photos of flat colour patches stored in a
// wide-gamut profile, the photo drawn through its own profile by lcms2 as the
// reference, and the CIEDE2000 difference of what a reader drew from it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_check.h"

// RGB profiles made by lcms2 from their published primaries, white point (D65)
// and transfer curves, as a camera or phone embeds them.
std::string display_p3_profile();  // version 4, sRGB's transfer curve
std::string adobe_rgb_profile();   // version 2, gamma 563/256

struct Lab {
    double L = 0, a = 0, b = 0;
};

// A photo of `columns` x `rows` flat patches (30 colours spread over hues and
// lightness, all inside sRGB's gamut), each `patch` pixels on a side, stored as
// the numbers of `profile`, which is embedded in APP2 chunks. A patch of a
// multiple of 16 pixels starting on a multiple of 16 leaves no 8 x 8 block nor
// 4:2:0 chroma block across two patches, so a patch's middle is flat.
constexpr int kPatchColours = 30;
struct PatchChart {
    int columns = 6;
    int rows = 5;
    int patch = 48;
    std::string profile;
};
std::string make_patch_chart(const PatchChart& chart);

// What each patch should look like: the photo decoded by libjpeg, the middle of
// each patch taken from the chart's profile into sRGB (relative colorimetric,
// as a reader draws on an sRGB screen), as Lab (D50).
std::vector<Lab> reference_patches(const std::string& jpeg, const PatchChart& chart);

// An image drawn on a page: its rectangle in points from the page's lower left
// corner, and its resource name.
struct Placement {
    double x = 0, y = 0, width = 0, height = 0;
    std::string name;
};
// Every "a 0 0 d e f cm /Name Do" of the document's (unfiltered) content
// streams, in the order they stand in the file.
std::vector<Placement> image_placements(const std::string& pdf);

// The middle of each patch of `chart` drawn at `where` on a page rendered at
// `dpi`, averaged over a square of 2/5 of the patch's side, its sRGB pixels as
// Lab. Empty when a square falls outside the page.
std::vector<Lab> rendered_patches(const Raster& page, int dpi, const Placement& where, const PatchChart& chart);

// The average of the page's sRGB pixels within `half` pixels of (x, y), as Lab.
Lab rendered_colour(const Raster& page, int x, int y, int half);

// A one-page document of its own making that draws the photo (RGB, `width` x
// `height` pixels) on a page of its size, one point a pixel, with the colour
// space [/ICCBased] of `icc_profile` on the image itself, or /DeviceRGB when that
// is empty: how the readers draw an image that names its profile, apart from
// what the suite writes.
std::string photo_document(const std::string& jpeg, int width, int height, const std::string& icc_profile);

double ciede2000(const Lab& one, const Lab& other);

// The CIEDE2000 difference of each pair within the limits, on average and at
// most; the failure says both and every pair's numbers.
::testing::AssertionResult ColoursWithin(const std::vector<Lab>& expected, const std::vector<Lab>& drawn,
                                         double mean_limit, double max_limit);
