// JPEG photographs decoded at an eighth of their size and shrunk to a
// thumbnail's, for contact sheets: grey, colour and CMYK ones, each given in
// its own components as libjpeg gives them (plat::PixelRows says how). At 1/8
// each 8 x 8 block is one pixel, its DC coefficient, so only DC is read: every
// DC scan, whether it holds all components or one, and every DC refinement
// scan; a sequential photo's AC coefficients are decoded only to be stepped
// over, a progressive photo's AC scans are stepped over by their markers.
// Since the components may arrive in separate scans, the picture is kept at
// the thumbnail's size (sums over the blocks each thumbnail pixel covers) and
// one row of blocks at a time, so memory stays small whatever the size the
// photo declares; decoding stops where its data end and walks a bounded
// number of scans, so time follows its bytes.
#pragma once

#include <cstddef>

#include "block_reader.h"
#include "platform/jpeg_codec.h"

// What a decode came to.
enum class EighthResult {
    refused,   // not a grey, colour or CMYK JPEG with a DC scan this decoder reads: nothing was given
    complete,  // every row was given
    partial,   // some component's data broke off or never came: rows no data reached were not given
};

// The most scans a photo given to the system's codec may have, and the most
// this decoder walks: a progressive photo needs about ten; thousands would
// cost the codec a pass over the picture each.
constexpr int kMaxScans = 100;

// The longer side a decode is shrunk to when the caller names none.
constexpr int kEighthLongSide = 180;

// The size of a `width` x `height` picture shrunk to at most `long_side`
// pixels on its longer side (a smaller one keeps its size), proportions kept.
void eighth_shrunk_size(int width, int height, int long_side, int* out_width, int* out_height);

// Decodes the JPEG file read by `reader` (positioned at its start) at 1/8,
// shrunk by area averaging to eighth_shrunk_size(..., `long_side`), into
// `rows`; rows that no data reached never arrive.
EighthResult jpeg_decode_eighth(BlockReader& reader, plat::PixelRows& rows, int long_side = kEighthLongSide);
// The same for a JPEG held in memory.
EighthResult jpeg_decode_eighth(const unsigned char* data, std::size_t size, plat::PixelRows& rows,
                                int long_side = kEighthLongSide);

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
