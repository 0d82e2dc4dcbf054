// Fixed sizes of reading photos, in one place; the documents' own stand in
// pdfwriter/limits.h.
#pragma once

#include <cstddef>

// JPEG headers are read through a block of this size, so that a file of tiny
// marker segments costs one read call per block, not one per marker.
constexpr std::size_t kHeaderReadBlock = 65536;
constexpr std::size_t kDescriptionUnits = 256;  // icc_description's buffer
