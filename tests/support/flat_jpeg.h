// JPEG files built byte by byte in which every component holds one value over
// the whole picture: each block has only its DC coefficient, so any decoder at
// any scale gives exactly these values, before its colour conversion. Grey,
// YCbCr, RGB, CMYK and YCCK files alike, told apart as decoders tell them: by a
// JFIF segment, an Adobe segment's transform and the component ids. Built
// without a codec, so the same files test both systems' decoders.
#pragma once

#include <string>
#include <vector>

struct FlatJpeg {
    int width = 24, height = 16;
    std::vector<int> values;   // one sample per component, 1 to 4 of them (a 2 makes a file decoders refuse)
    std::vector<int> ids;      // the components' ids; empty: 1, 2, 3, 4
    bool jfif = false;         // a JFIF segment
    int adobe_transform = -1;  // an Adobe segment with this transform; -1: none
    bool progressive = false;  // a progressive frame of one DC scan, else baseline
};

std::string flat_jpeg(const FlatJpeg& b);

// The pixel libjpeg gives for such a file, from the conventions it follows
// (JFIF's YCbCr equations in floating point, rounded; YCCK is YCbCr's RGB
// complemented, with K as stored): grey, RGB or CMYK, one value a component.
// A converted value may differ from a decoder's by 1.
std::vector<int> flat_jpeg_pixel(const FlatJpeg& b);
