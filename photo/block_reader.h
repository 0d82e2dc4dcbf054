// Reads an input file through one block buffer: small reads and short skips are
// served from memory, so walking thousands of tiny marker segments costs one
// read call per block rather than one or two per segment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

struct BlockReader {
    plat::File* file = nullptr;
    std::unique_ptr<unsigned char[]> block;  // kHeaderReadBlock bytes, not cleared: only `filled` are read
    std::int64_t block_start = 0;      // file offset of block[0]
    std::size_t filled = 0;            // valid bytes in the block
    std::size_t cursor = 0;            // next byte to hand out
};

// Starts reading `file` at its current position, which must be its start.
void block_reader_begin(BlockReader& reader, plat::File& file);
// Up to `size` bytes; `*got` receives the count (0 at end of file). False only
// when a read itself fails.
bool block_read(BlockReader& reader, void* buffer, std::size_t size, std::size_t* got);
// Exactly `size` bytes; false on failure or at end of file.
bool block_read_exact(BlockReader& reader, void* buffer, std::size_t size);
// Moves `distance` bytes from the current position, backwards too; false if the
// result would be negative or the seek fails. Past the end is allowed: the next
// read then finds nothing.
bool block_skip(BlockReader& reader, std::int64_t distance);
// Makes the next bytes available in block[cursor..filled): false at end of file
// or on a failed read.
bool block_fill(BlockReader& reader);
