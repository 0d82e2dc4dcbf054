// JPEG files built byte by byte to cost a decoder far more than their size, or
// to be refused: vast declared sizes over a few bytes of data, thousands of
// scans, frames and scans no thumbnail decoder should read. Their data are the
// simplest there are: every block's DC difference a 1-bit code for "no change".
#pragma once

#include <cstddef>
#include <string>

// Appends a marker segment: 0xFF, `code`, the length and `body`.
void append_jpeg_segment(std::string& out, unsigned char code, const std::string& body);

struct HostileJpeg {
    unsigned char frame = 0xC2;  // progressive
    int precision = 8;
    int width = 64, height = 48;
    int components = 3;
    int sampling = 0x22;      // of the first component; the others 1x1
    int scan_components = 3;  // the first scan's
    int ss = 0, se = 0, ah = 0;
    bool scan = true;
    int dc_codes_of_length_1 = 1;  // an over-full table has more than 2
    std::size_t data_bytes = 0;    // of DC data; 0: enough for the whole picture
    int later_scans = 0;           // refinement scans of one byte each after the first
    bool scan_per_component = false;  // the DC of each component in a scan of its own...
    bool last_first = false;          // ...the last component's scan first
    unsigned char dc_data = 0x00;  // each block's DC difference: a 1-bit code, symbol 0 (no change)
};

std::string hostile_jpeg(const HostileJpeg& b);

// `jpeg` (a baseline JPEG) with its frame header's marker, sample precision
// and, when `declared_width` is not 0, its size changed.
std::string with_frame(const std::string& jpeg, unsigned char frame, int precision, int declared_width = 0,
                       int declared_height = 0);
// `jpeg` cut before its scan, an end-of-image marker after its tables.
std::string without_scan(const std::string& jpeg);
