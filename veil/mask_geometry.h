// The shape of the 1-bit image mask that holds a hidden file's bytes.
#pragma once

#include <cstdint>

// The mask's bit count is 8 times the file's size and must fit 32 bits, so a
// hidden file holds at most 2^29 - 1 bytes. An empty file has no mask shape.
constexpr std::int64_t kMaxHiddenFileSize = (std::int64_t{1} << 29) - 1;

struct MaskGeometry {
    std::uint32_t file_size;  // S: the hidden file's bytes
    std::uint32_t width;      // W: samples per row, a multiple of 8
    std::uint32_t height;     // H: rows
    std::uint32_t row_bytes;  // R = W / 8
    std::uint32_t length;     // L = H * R: the file's bytes and the padding spaces
};

// The smallest square-ish mask that holds `file_size` bytes: W is the square
// root of the bit count rounded up to a multiple of 8, H the rows needed at
// W / 8 bytes a row. False for an empty file or one beyond kMaxHiddenFileSize.
bool mask_geometry(std::int64_t file_size, MaskGeometry* out);
