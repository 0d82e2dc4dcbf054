// The 1/8 decoder's view of a JPEG file's markers: its frame, its tables and
// each scan's header, read up to the scan's data.
#pragma once

#include <cstdint>
#include <vector>

#include "eighth_entropy.h"
#include "eighth_input.h"

namespace eighth {

constexpr int kMaxComponents = 4;     // grey (1), colour (3) and CMYK (4) photos
constexpr int kMaxSampling = 4;       // sampling factors run from 1 to 4
constexpr int kMaxTables = 4;         // Huffman and quantization table slots of each kind
constexpr int kBlockCoefficients = 64;

struct Component {
    int id = 0;
    int h = 1, v = 1;      // sampling factors
    int quant = 0;         // quantization table slot
    int dc_table = 0, ac_table = 0;
    std::int32_t predictor = 0;
    std::int32_t dc_step = 0;    // the DC quantization step as its first DC scan found it
    bool begun = false;          // its first DC scan was met
    bool whole = false;          // ...and read to its end
    int dc_al = -1;              // the point transform its DC values stand at, read whole (-1: none yet)
    std::vector<std::int32_t> row;  // DC values (or refinement bits) of the blocks of one row being read
};

// One scan's header.
struct Scan {
    int count = 0;
    int order[kMaxComponents] = {};  // frame components, in the scan's order
    int ss = 0, se = 0, ah = 0, al = 0;
};

struct Decoder {
    Input in;
    Huffman dc[kMaxTables];
    Huffman ac[kMaxTables];
    std::uint16_t quant[kMaxTables][kBlockCoefficients] = {};
    bool quant_defined[kMaxTables] = {};
    bool have_frame = false, progressive = false, baseline = false;
    int width = 0, height = 0;
    int count = 0;                              // components in the frame: 1, 3 or 4
    Component components[kMaxComponents];
    Scan scan;                                  // the scan being read
    unsigned restart_interval = 0;
    bool saw_jfif = false, saw_adobe = false;
    int adobe_transform = 0;
};

// Acts on the markers from where the input stands (after SOI, or after a
// scan's data, `code` the marker that ended them, 0 for none yet) up to the
// next scan, whose header it reads. False at the end of the image or of the
// data, and for a marker this decoder does not read.
bool read_markers(Decoder& d, unsigned char code);

// Reads the markers up to the first scan; false when the photo is not one this
// decoder reads.
bool read_header(Decoder& d);

}  // namespace eighth
