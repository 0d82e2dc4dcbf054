// The 1/8 decoder's entropy-coded data: Huffman tables, and the bits of a
// scan's data read through them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "eighth_input.h"
#include "jpeg_markers.h"

namespace eighth {

constexpr int kLookaheadBits = 9;     // codes up to this long are found with one table look-up
constexpr int kMaxCodeLength = 16;

struct Huffman {
    bool defined = false;
    std::uint16_t lookahead[1 << kLookaheadBits];  // (length << 8) | symbol; 0 for a longer code
    std::int32_t max_code[kMaxCodeLength + 1];     // largest code of each length, -1 when none
    std::int32_t value_offset[kMaxCodeLength + 1];
    unsigned char symbols[256];
};

// Builds a table from its 16 counts and its symbols; false for counts no
// prefix code can have.
bool build_huffman(const unsigned char* counts, const unsigned char* symbols, int total, Huffman& table);

// As wide as the machine's registers: 64 bits, and 32 on the 32-bit Windows
// build, where every 64-bit shift would cost several instructions.
using BitBuffer = std::conditional_t<(sizeof(void*) >= 8), std::uint64_t, std::uint32_t>;
constexpr int kBufferBits = static_cast<int>(sizeof(BitBuffer) * 8);

struct Bits {
    Input* in = nullptr;
    BitBuffer buffer = 0;  // the next `count` bits, in the low bits
    int count = 0;
    int padding = 0;           // zero bits appended after the data ended, at the low end
    bool ended = false;        // a marker or the end of the file was reached
    unsigned char marker = 0;  // that marker's code (0: end of file)

    unsigned char next_byte() {
        if (ended) {
            padding += 8;
            return 0;
        }
        unsigned char byte = 0;
        if (in->p != in->end && *in->p != kJpegMarkerPrefix) return *in->p++;  // the common case
        if (!in->get(byte)) return finish(0);
        if (byte != kJpegMarkerPrefix) return byte;
        unsigned char next = 0;
        if (!in->get(next)) return finish(0);
        if (next == 0) return kJpegMarkerPrefix;  // a stuffed 0xFF data byte
        while (next == kJpegMarkerPrefix)
            if (!in->get(next)) return finish(0);
        return finish(next);
    }
    unsigned char finish(unsigned char code) {
        ended = true;
        marker = code;
        padding += 8;
        return 0;
    }
    void fill() {
        while (count <= kBufferBits - 8) {
            buffer = buffer << 8 | next_byte();
            count += 8;
        }
    }
    unsigned peek(int n) const { return static_cast<unsigned>(buffer >> (count - n)) & ((1u << n) - 1); }
    // Bits taken beyond the data: what follows is no longer the photo.
    bool overrun() const { return count < padding; }
    // Forgets the bits of the current restart interval.
    void restart() {
        buffer = 0;
        count = 0;
        padding = 0;
    }

    int decode(const Huffman& table) {
        if (count < kBufferBits / 2) fill();  // at least a code's 16 bits, and more where there is room
        const unsigned entry = table.lookahead[peek(kLookaheadBits)];
        if (entry != 0) {
            count -= static_cast<int>(entry >> 8);
            return static_cast<int>(entry & 0xFF);
        }
        for (int length = kLookaheadBits + 1; length <= kMaxCodeLength; ++length) {
            const std::int32_t code = static_cast<std::int32_t>(peek(length));
            if (code <= table.max_code[length]) {
                count -= length;
                const std::int32_t at = code + table.value_offset[length];
                return at >= 0 && at < 256 ? table.symbols[at] : 0;
            }
        }
        count -= kMaxCodeLength;  // no such code: damaged data, read as a zero symbol
        return 0;
    }
    // The signed value of the next `size` bits (size 0 to 16).
    std::int32_t receive_extend(int size) {
        if (size == 0) return 0;
        if (count < size) fill();
        const std::int32_t value = static_cast<std::int32_t>(peek(size));
        count -= size;
        return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
    }
    void skip(int size) {
        if (count < size) fill();
        count -= size;
    }
};

}  // namespace eighth
