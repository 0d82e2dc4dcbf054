#include "mask_geometry.h"

#include <cmath>

bool mask_geometry(std::int64_t file_size, MaskGeometry* out) {
    if (file_size <= 0 || file_size > kMaxHiddenFileSize) return false;
    const std::uint32_t size = static_cast<std::uint32_t>(file_size);
    const std::uint32_t bits = 8u * size;
    // The square root of a 32-bit count is exact in double precision for perfect squares.
    std::uint32_t width = static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(bits))));
    width = (width + 7u) / 8u * 8u;
    const std::uint32_t row_bytes = width / 8u;
    const std::uint32_t height = (row_bytes + size - 1u) / row_bytes;
    out->file_size = size;
    out->width = width;
    out->height = height;
    out->row_bytes = row_bytes;
    out->length = height * row_bytes;
    return true;
}
