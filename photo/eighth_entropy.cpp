/*
 * Builds a canonical Huffman table: codes are handed out in increasing order, length by length,
 * and each code of up to 9 bits also fills its run of look-up entries.
 */
#include "eighth_entropy.h"

#include <cstring>

namespace eighth {

bool build_huffman(const unsigned char* counts, const unsigned char* symbols, int total, Huffman& table) {
    std::memset(table.lookahead, 0, sizeof table.lookahead);
    std::memcpy(table.symbols, symbols, static_cast<std::size_t>(total));
    std::int32_t code = 0;
    int k = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        const int n = counts[length - 1];
        // A code's symbol index is code plus this offset: with counts 0,1,5 the 3-bit codes
        // 010..110 get offset 1 - 2 = -1, so 100 reads symbols[3].
        table.value_offset[length] = k - code;
        for (int i = 0; i < n; ++i, ++k, ++code) {
            if (code >= (1 << length)) return false;  // more codes than bits: no prefix code
            if (length <= kLookaheadBits) {
                const int shift = kLookaheadBits - length;
                for (int fill = 0; fill < (1 << shift); ++fill)
                    table.lookahead[(code << shift) | fill] = static_cast<std::uint16_t>(length << 8 | symbols[k]);
            }
        }
        table.max_code[length] = n > 0 ? code - 1 : -1;
        // A length whose codes use up every pattern is refused, so no code is all ones.
        if (code >= (1 << length)) return false;  // more codes than bits: no prefix code
        code <<= 1;
    }
    table.defined = true;
    return true;
}

}  // namespace eighth
