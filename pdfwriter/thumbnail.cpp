/*
 * Chooses the small picture for a photo. It first tries the Exif thumbnail: the bytes are copied
 * out of the JPEG's Exif segment when that frame has three components, its longer side reaches
 * kMinExifThumbnailPixels and its shape matches the stored size. Otherwise the platform makes a
 * thumbnail at kThumbnailPixels.
 */
#include "thumbnail.h"

#include <cmath>
#include <vector>

#include "exif.h"
#include "jpeg_header.h"

namespace {

constexpr int kColourComponents = 3;
constexpr double kProportionTolerance = 0.02;  // cameras round a thumbnail's size to whole pixels


bool same_proportions(int w, int h, int width, int height) {
    // Proportions are compared by cross-multiplying, so nothing is divided. For example, a 160x120
    // thumbnail of a 4000x3000 photo gives 480000 on both sides, and a difference up to 2% of b
    // still passes.
    const double a = static_cast<double>(w) * height, b = static_cast<double>(h) * width;
    return std::abs(a - b) <= kProportionTolerance * b;
}

bool exif_thumbnail_of(const char16_t* path, int width, int height, plat::ThumbnailImage* out) {
    std::vector<unsigned char> exif;
    std::size_t offset = 0, length = 0;
    if (!jpeg_read_exif(path, &exif) || !exif_thumbnail(exif.data(), exif.size(), &offset, &length)) return false;
    const unsigned char* jpeg = exif.data() + offset;
    int w = 0, h = 0, components = 0;
    if (!jpeg_frame_in_memory(jpeg, length, &w, &h, &components) || components != kColourComponents ||
        (w > h ? w : h) < kMinExifThumbnailPixels || !same_proportions(w, h, width, height))
        return false;
    out->jpeg.assign(jpeg, jpeg + length);
    out->width = w;
    out->height = h;
    return true;
}

}  // namespace

bool photo_thumbnail(const char16_t* path, int width, int height, plat::ThumbnailImage* out) {
    // A zero or negative stored size skips the Exif check, since there are no proportions to
    // compare.
    if (width > 0 && height > 0 && exif_thumbnail_of(path, width, height, out)) return true;
    return plat::make_thumbnail(path, kThumbnailPixels, out);
}
