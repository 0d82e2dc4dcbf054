// JPEG photographs decoded at an eighth of their size, for thumbnails: grey,
// colour and CMYK ones, each given in its own components as libjpeg gives them
// (plat::PixelRows says how). At that scale each 8 x 8 block is one pixel, its
// DC coefficient, so only the first scan is read: a baseline photo's scan of
// all its components (its AC coefficients are decoded only to be stepped
// over), or a progressive photo's first DC scan of all of them. The
// photo is read as a stream, one row of blocks at a time, so memory stays small
// whatever its size (a row of blocks of the widest photo, 65535 pixels, takes
// about 120 KB), and decoding stops where its data end, so time follows its
// bytes, not the size it declares.
#pragma once

#include <cstddef>

#include "block_reader.h"
#include "platform/jpeg_codec.h"

// What a decode came to.
enum class EighthResult {
    refused,   // not a grey, colour or CMYK JPEG whose first scan this decoder reads: nothing was given
    complete,  // every row was given
    partial,   // the data broke off: only the rows before the break were given
};

// Decodes the JPEG file read by `reader` (positioned at its start) into
// `rows`; rows after damaged or missing data never arrive.
EighthResult jpeg_decode_eighth(BlockReader& reader, plat::PixelRows& rows);
// The same for a JPEG held in memory.
EighthResult jpeg_decode_eighth(const unsigned char* data, std::size_t size, plat::PixelRows& rows);

// The most scans a photo given to the system's codec may have: a progressive
// photo needs about ten; thousands would cost the codec a pass over the picture each.
constexpr int kMaxScans = 100;

// Whether the JPEG file read by `reader` (positioned at its start) has at most
// `limit` scans; reads its markers and steps over their data, decodes nothing.
// A file that breaks off or is no JPEG is within the limit: the codec judges it.
bool jpeg_scans_within(BlockReader& reader, int limit);

// Whether decoders agree on the colours of the JPEG file read by `reader`
// (positioned at its start). Each guesses RGB or YCbCr, CMYK or YCCK from a
// JFIF segment, an Adobe segment and the component ids: this decoder and
// libjpeg-turbo by the segments first, IJG's libjpeg 9 (inside Wine's imaging
// component) by the ids first. True too when no frame header is found.
bool jpeg_colours_unambiguous(BlockReader& reader);

// Whether the JPEG in memory is one this decoder reads, with `*width` and
// `*height` its size in pixels, `*components` its component count (1, 3 or 4)
// and `*baseline` whether its frame is baseline (marker C0); reads the markers
// up to the first scan, decodes nothing.
bool jpeg_scan_readable(const unsigned char* data, std::size_t size, int* width, int* height, int* components,
                        bool* baseline);
