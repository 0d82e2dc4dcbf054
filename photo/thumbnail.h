// The small picture a contact sheet shows of a photograph.
#pragma once

#include <vector>

constexpr int kThumbnailPixels = 180;         // the longer side: a 3 cm box at 150 dpi
constexpr int kMinExifThumbnailPixels = 160;  // a camera's own thumbnail is taken from this size...
constexpr int kMaxExifThumbnailPixels = 640;  // ...up to this one: a larger one costs readers more than it shows

// In the photo's own components, so that it is drawn with the photo's profile:
// grey, RGB, or CMYK holding the values the photo stores (an Adobe photo's
// inverted ones, drawn with the same /Decode as the photo).
struct ThumbnailImage {
    std::vector<unsigned char> jpeg;  // a baseline JPEG file of `components` components
    int width = 0;
    int height = 0;
    int components = 0;  // 1 grey, 3 colour, 4 CMYK: the photo's own
};

// Decodes the JPEG photograph at `path` at 1/8 of its size (baseline or
// progressive: only its DC values are read), shrinks it by area averaging to
// `long_side` pixels on its longer side (a smaller photo keeps its size) and
// encodes the result. Rows the photo's data do not reach stay white. False when
// the photo is not one the decoder reads (not a grey, colour or CMYK JPEG with
// a DC scan) or not one row of it could be decoded.
bool make_thumbnail(const char16_t* path, int long_side, ThumbnailImage* out);

// The photograph's own Exif thumbnail when it is a baseline JPEG of the photo's
// component count, kMinExifThumbnailPixels to kMaxExifThumbnailPixels on its
// longer side, in the proportions of the stored `width` by `height` pixels (its
// bytes copied, nothing decoded); otherwise make_thumbnail at kThumbnailPixels. Both keep the
// photo's stored orientation. False when the photo cannot be decoded at all.
bool photo_thumbnail(const char16_t* path, int width, int height, ThumbnailImage* out);
