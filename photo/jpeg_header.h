// Reads what the suite needs from a JPEG file's markers, without decoding it.
#pragma once

#include <cstddef>
#include <vector>

#include "icc.h"
#include "platform/platform.h"

// What the markers say of a photograph; the page it takes is the writer's to
// decide (photo_page_size).
struct JpegInfo {
    int components;
    int width;           // stored pixels, as the image object declares them
    int height;
    int density_unit;    // the JFIF segment's: 1 dots per inch, 2 per centimetre; 0 without one
    int x_density;       // 0 without a JFIF segment
    int y_density;
    int orientation;     // the Exif orientation, 1 (upright as stored) to 8
};

// ".jpg" or ".jpeg" in any case: the extensions by which the suite takes a
// file for a photograph.
bool is_jpeg_extension(const char16_t* ext);
// Whether the last component of `path` has one of those extensions.
bool has_jpeg_extension(const char16_t* path);

// 1 when a frame header with a nonzero component count was found, else 0 (info
// unchanged). Only frames every PDF reader must draw count: 8-bit Huffman
// baseline, extended or progressive; any other (lossless, hierarchical,
// arithmetic-coded, 12-bit) gives 0, as for a file that is no photograph. When profile_out is not null it is always set: to the embedded
// profile (owned by the caller) or to null.
int jpeg_read_info(const char16_t* path, JpegInfo* info, IccProfile* profile_out);
// The same from a file opened already (closed: as a file that would not open),
// read from its current position, which must be its start; the file stays open
// where the walk left it, for the caller to go on with (seek to its start first).
int jpeg_read_info_from(plat::File& file, JpegInfo* info, IccProfile* profile_out);

// The data of the file's first Exif segment (after its length field, starting
// "Exif"), for the parts of it some programs need beside the orientation, and
// `*components` the photo's own component count from its frame header (0 when
// the walk met none), to match a thumbnail in it to the photo. Returns 1 when
// there is an Exif segment; `exif` is emptied otherwise.
int jpeg_read_exif(const char16_t* path, std::vector<unsigned char>* exif, int* components);
// The same from a file opened already, as jpeg_read_info_from.
int jpeg_read_exif_from(plat::File& file, std::vector<unsigned char>* exif, int* components);

// The frame header of a JPEG held in memory (an Exif thumbnail, say): 1 and its
// size and components when its markers lead to one inside the buffer, else 0
// (also for a frame that jpeg_read_info would refuse).
int jpeg_frame_in_memory(const unsigned char* data, std::size_t size, int* width, int* height, int* components);
