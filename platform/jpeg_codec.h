// JPEG decoding and encoding by the system's own codec, for thumbnails: on
// Linux libjpeg-turbo, on Windows the system's imaging component.
#pragma once

#include <vector>

namespace plat {

// Receives a decoded picture: its size and its components, then its rows, top
// to bottom, of width x components bytes: grey (1), RGB (3) or CMYK (4). CMYK
// values are those the photo stores, as libjpeg gives them: a photo with an
// Adobe marker holds them inverted (0 is full ink), and YCCK is already turned
// into such CMYK. Rows after damaged or missing data may never arrive.
struct PixelRows {
    virtual ~PixelRows() = default;
    virtual void begin(int width, int height, int components) = 0;
    virtual void row(const unsigned char* pixels, int y) = 0;
};

// The most pixels a photo given to decode_small_jpeg may have: the codec may
// hold it whole (a progressive one's coefficients, 6 bytes a pixel a component
// at most; the pixels themselves, up to 4 bytes each).
constexpr long long kMaxSmallJpegPixels = 1 << 19;

// Decodes the JPEG photograph at `path`, a small one: the codec may hold it
// whole. It is given in its own components (grey, RGB or CMYK) reduced to the
// smallest size the codec reaches cheaply that keeps its longer side at least
// `long_side` pixels (or whole, when it is smaller). Damaged data give what the
// codec makes of them. False when not even the photo's header can be decoded,
// its components are none of those three, or its frame holds more than
// kMaxSmallJpegPixels.
bool decode_small_jpeg(const char16_t* path, int long_side, PixelRows& rows);

// Encodes `width` x `height` pixels of `components` bytes each (1 grey, 3 RGB,
// 4 CMYK as PixelRows gives them; rows top to bottom) as a baseline JPEG of
// that many components into `out`, so that a reader that draws the photo draws
// these values alike. False for another component count or when the encoder fails.
bool encode_jpeg(const unsigned char* pixels, int width, int height, int components, std::vector<unsigned char>* out);

// Both may be called from several threads at once.

}  // namespace plat
