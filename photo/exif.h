// The one thing the suite reads of a photograph's Exif data: which way up the
// camera meant the picture to be seen.
#pragma once

#include <cstddef>

// The orientation values of the Exif tag: 1 is upright as stored; 2 to 8 say how
// the stored pixels are mirrored and turned. 5 to 8 swap width and height.
constexpr int kOrientationUpright = 1;
constexpr int kOrientationLast = 8;
constexpr int kFirstSwappingOrientation = 5;

// The orientation in an APP1 segment's data (after its length field): "Exif",
// two zero bytes, a TIFF header in either byte order, IFD0 and its tag 0x0112 as
// one SHORT. Anything missing, damaged or out of range reads as upright.
int exif_orientation(const unsigned char* data, std::size_t size);

// The thumbnail JPEG that cameras store in IFD1 of the same segment: its offset
// from the start of `data` and its length. False when there is none, or its
// bytes do not lie wholly inside the segment.
bool exif_thumbnail(const unsigned char* data, std::size_t size, std::size_t* offset, std::size_t* length);

inline bool orientation_swaps_sides(int orientation) { return orientation >= kFirstSwappingOrientation; }
