// The 1/8 decoder's input: the bytes of a JPEG file, from memory or block by
// block from a file.
#pragma once

#include <cstddef>
#include <cstring>

#include "block_reader.h"

namespace eighth {

struct Input {
    BlockReader* reader = nullptr;  // null: everything lies in [p, end)
    const unsigned char* p = nullptr;
    const unsigned char* end = nullptr;

    // Reads through `from`, from where it stands.
    static Input of(BlockReader& from) {
        Input in;
        in.reader = &from;
        if (block_fill(from)) {
            in.p = from.block.get() + from.cursor;
            in.end = from.block.get() + from.filled;
        }
        return in;
    }
    bool next_chunk() {
        if (reader == nullptr) return false;
        reader->cursor = reader->filled;
        if (!block_fill(*reader)) return false;
        p = reader->block.get() + reader->cursor;
        end = reader->block.get() + reader->filled;
        return true;
    }
    bool get(unsigned char& byte) {
        if (p == end && !next_chunk()) return false;
        byte = *p++;
        return true;
    }
    bool get16(unsigned& value) {
        unsigned char a = 0, b = 0;
        if (!get(a) || !get(b)) return false;
        value = static_cast<unsigned>(a) << 8 | b;
        return true;
    }
    bool read(unsigned char* out, std::size_t size) {
        while (size > 0) {
            if (p == end && !next_chunk()) return false;
            const std::size_t piece = static_cast<std::size_t>(end - p) < size ? static_cast<std::size_t>(end - p) : size;
            std::memcpy(out, p, piece);
            p += piece;
            out += piece;
            size -= piece;
        }
        return true;
    }
};

// The code of the next marker: garbage before its 0xFF and fill bytes after it
// are passed over, as decoders do. False at the end of the data.
bool next_marker(Input& in, unsigned char& code);

}  // namespace eighth
