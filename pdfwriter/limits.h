// Fixed sizes of the documents the suite writes and reads, in one place;
// what only reading photos needs stands in photo/photo_limits.h.
#pragma once

#include <cstddef>

// Entries of the object offset table: combine's 300 photos take 905 objects,
// and each may bring a profile of its own, besides the grey and CMYK ones.
constexpr int kMaxObjectTable = 1250;
constexpr std::size_t kFormatBuffer = 2048;    // one pdf_printf, one encoded text string
constexpr std::size_t kObjectHeaderBuffer = 256;
constexpr std::size_t kAnsiBuffer = 260;       // a text in the ANSI code page, zero included
constexpr std::size_t kAnsiEscapedBuffer = 519;  // 259 bytes, each possibly escaped, and a zero
constexpr std::size_t kPageNameUnits = 260;    // PageEntry::name
constexpr std::size_t kImageEntryBuffer = 256; // image dictionary, soft-mask and file entries
// The writer gathers a document into blocks of this size that end on the
// same boundaries of the output, and images and veil's mask are read straight
// into them: one read and one write call per block (512 bytes took ~40 times
// the system calls), every write but the last whole and aligned (a copy whose
// writes straddle the output's blocks took 1.4 times as long).
constexpr std::size_t kCopyBuffer = 262144;
constexpr int kMaxPhotos = 300;                // pages of one combine document
// The most pages a document the reader takes apart may have: each page needs
// a page object, a content stream and an image beside the catalog, information
// and page tree, in an object table of the size the writer had when documents
// held one profile (1000 entries, numbers ending at 998).
constexpr int kMaxDocumentPages = (1000 - 2 - 3) / 3;
// The page sizes PDF 1.3 readers are required to handle, in points a side.
constexpr double kMinPageSide = 3.0;
constexpr double kMaxPageSide = 14400.0;
constexpr long kMaxOffset = 2147483647L;       // offsets are signed 32-bit
