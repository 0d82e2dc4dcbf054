// JPEG marker codes (the byte after 0xFF), named as libjpeg's jdmarker.c names them.
#pragma once

constexpr unsigned char kJpegMarkerPrefix = 0xFF;
constexpr unsigned char kJpegTem = 0x01;   // no length follows
constexpr unsigned char kJpegRst0 = 0xD0;  // restart markers 0 to 7: no length follows
constexpr unsigned char kJpegRst7 = 0xD7;
constexpr unsigned char kJpegSoi = 0xD8;
constexpr unsigned char kJpegEoi = 0xD9;
constexpr unsigned char kJpegSos = 0xDA;
constexpr unsigned char kJpegDqt = 0xDB;
constexpr unsigned char kJpegDri = 0xDD;
constexpr unsigned char kJpegDht = 0xC4;
constexpr unsigned char kJpegApp0 = 0xE0;
constexpr unsigned char kJpegApp14 = 0xEE;
// The frames every PDF reader must decode: Huffman-coded baseline, extended and
// progressive, at 8 bits a sample. Other frames (lossless, hierarchical,
// arithmetic-coded, 12-bit) some readers draw in part or not at all.
constexpr unsigned char kJpegSof0 = 0xC0;  // baseline
constexpr unsigned char kJpegSof1 = 0xC1;  // extended sequential, Huffman
constexpr unsigned char kJpegSof2 = 0xC2;  // progressive, Huffman
constexpr int kJpegSamplePrecision = 8;
