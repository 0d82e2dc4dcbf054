/*
 * Buffers reads of one file through a single block of kHeaderReadBlock bytes. The file position is
 * always block_start + cursor, and reads or skips that stay inside the buffered bytes never touch
 * the file. block_reader_begin must come first. A skip outside the block seeks and empties it, so
 * the next read refills from the new position.
 */
#include "block_reader.h"

#include <algorithm>
#include <cstring>

#include "photo_limits.h"

namespace {

// Reads the next block after the current one; false only when the read fails
// (at end of file it succeeds with an empty block).
bool refill(BlockReader& reader) {
    // Steps past the whole block, so block_start becomes the file offset this read starts at.
    // After a seek, filled is 0 and block_start stays the seek target.
    reader.block_start += static_cast<std::int64_t>(reader.filled);
    reader.filled = 0;
    reader.cursor = 0;
    return plat::file_read(*reader.file, reader.block.get(), kHeaderReadBlock, &reader.filled);
}

}  // namespace

void block_reader_begin(BlockReader& reader, plat::File& file) {
    reader.file = &file;
    if (!reader.block) reader.block.reset(new unsigned char[kHeaderReadBlock]);
    reader.block_start = 0;
    reader.filled = 0;
    reader.cursor = 0;
}

bool block_fill(BlockReader& reader) {
    if (reader.cursor < reader.filled) return true;
    // A read that succeeds but brings nothing is end of file, reported as false.
    return refill(reader) && reader.filled > 0;
}

bool block_read(BlockReader& reader, void* buffer, std::size_t size, std::size_t* got) {
    auto* out = static_cast<unsigned char*>(buffer);
    *got = 0;
    while (*got < size) {
        if (reader.cursor == reader.filled) {
            if (!refill(reader)) return false;
            if (reader.filled == 0) return true;  // end of file
        }
        const std::size_t piece = std::min(size - *got, reader.filled - reader.cursor);
        std::memcpy(out + *got, reader.block.get() + reader.cursor, piece);
        reader.cursor += piece;
        *got += piece;
    }
    return true;
}

bool block_read_exact(BlockReader& reader, void* buffer, std::size_t size) {
    std::size_t got = 0;
    return block_read(reader, buffer, size, &got) && got == size;
}

bool block_skip(BlockReader& reader, std::int64_t distance) {
    const std::int64_t target = reader.block_start + static_cast<std::int64_t>(reader.cursor) + distance;
    if (target < 0) return false;
    // A target exactly at block_start + filled stays in memory: the cursor then equals filled, and
    // the next read refills from that offset.
    if (target >= reader.block_start && target <= reader.block_start + static_cast<std::int64_t>(reader.filled)) {
        reader.cursor = static_cast<std::size_t>(target - reader.block_start);
        return true;
    }
    if (!plat::file_seek(*reader.file, target, plat::SeekFrom::begin)) return false;
    reader.block_start = target;
    reader.filled = 0;
    reader.cursor = 0;
    return true;
}
