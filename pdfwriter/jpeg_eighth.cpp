#include "jpeg_eighth.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "limits.h"

namespace {

constexpr int kMaxComponents = 4;     // grey (1), colour (3) and CMYK (4) photos
constexpr int kMaxSampling = 4;       // sampling factors run from 1 to 4
constexpr int kMaxTables = 4;         // Huffman and quantization table slots of each kind
constexpr int kLookaheadBits = 9;     // codes up to this long are found with one table look-up
constexpr int kMaxCodeLength = 16;
constexpr int kBlockCoefficients = 64;
constexpr unsigned char kJpegDht = 0xC4, kJpegDqt = 0xDB, kJpegDri = 0xDD, kJpegSos = 0xDA, kJpegEoi = 0xD9,
                        kJpegApp14 = 0xEE, kJpegApp0 = 0xE0;

// ---- The bytes of the file, from memory or block by block from a file.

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
bool next_marker(Input& in, unsigned char& code) {
    unsigned char byte = 0;
    do {
        if (!in.get(byte)) return false;
    } while (byte != kJpegMarkerPrefix);
    do {
        if (!in.get(byte)) return false;
    } while (byte == kJpegMarkerPrefix);
    code = byte;
    return byte != 0;  // 0xFF 0x00 is no marker: stuffed data where a marker should be
}

// ---- Huffman tables.

struct Huffman {
    bool defined = false;
    std::uint16_t lookahead[1 << kLookaheadBits];  // (length << 8) | symbol; 0 for a longer code
    std::int32_t max_code[kMaxCodeLength + 1];     // largest code of each length, -1 when none
    std::int32_t value_offset[kMaxCodeLength + 1];
    unsigned char symbols[256];
};

// Builds a table from its 16 counts and its symbols; false for counts no
// prefix code can have.
bool build_huffman(const unsigned char* counts, const unsigned char* symbols, int total, Huffman& table) {
    std::memset(table.lookahead, 0, sizeof table.lookahead);
    std::memcpy(table.symbols, symbols, static_cast<std::size_t>(total));
    std::int32_t code = 0;
    int k = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        const int n = counts[length - 1];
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
        if (code >= (1 << length)) return false;  // more codes than bits: no prefix code
        code <<= 1;
    }
    table.defined = true;
    return true;
}

// ---- The entropy-coded data.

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

// ---- The frame and the scan.

struct Component {
    int id = 0;
    int h = 1, v = 1;      // sampling factors
    int quant = 0;         // quantization table slot
    int dc_table = 0, ac_table = 0;
    std::int32_t predictor = 0;
    std::int32_t dc_step = 0;    // the DC quantization step as its first DC scan found it
    bool begun = false;          // its first DC scan was met
    bool whole = false;          // ...and read to its end
    int dc_al = -1;              // the point transform its DC values stand at, read whole (-1: none yet)
    std::vector<std::int32_t> row;  // DC values (or refinement bits) of the blocks of one row being read
};

// One scan's header.
struct Scan {
    int count = 0;
    int order[kMaxComponents] = {};  // frame components, in the scan's order
    int ss = 0, se = 0, ah = 0, al = 0;
};

struct Decoder {
    Input in;
    Huffman dc[kMaxTables];
    Huffman ac[kMaxTables];
    std::uint16_t quant[kMaxTables][kBlockCoefficients] = {};
    bool quant_defined[kMaxTables] = {};
    bool have_frame = false, progressive = false, baseline = false;
    int width = 0, height = 0;
    int count = 0;                              // components in the frame: 1, 3 or 4
    Component components[kMaxComponents];
    Scan scan;                                  // the scan being read
    unsigned restart_interval = 0;
    bool saw_jfif = false, saw_adobe = false;
    int adobe_transform = 0;
};

bool read_segment(Input& in, std::vector<unsigned char>& body) {
    unsigned length = 0;
    if (!in.get16(length) || length < 2) return false;
    body.resize(length - 2);
    return in.read(body.data(), body.size());
}

bool parse_dht(Decoder& d, const std::vector<unsigned char>& body) {
    std::size_t at = 0;
    while (at < body.size()) {
        if (body.size() - at < 17) return false;
        const int kind = body[at] >> 4, slot = body[at] & 0x0F;
        if (kind > 1 || slot >= kMaxTables) return false;
        int total = 0;
        for (int i = 1; i <= kMaxCodeLength; ++i) total += body[at + i];
        if (total > 256 || body.size() - at - 17 < static_cast<std::size_t>(total)) return false;
        Huffman& table = kind == 0 ? d.dc[slot] : d.ac[slot];
        if (!build_huffman(&body[at + 1], &body[at + 17], total, table)) return false;
        at += 17 + static_cast<std::size_t>(total);
    }
    return true;
}

bool parse_dqt(Decoder& d, const std::vector<unsigned char>& body) {
    std::size_t at = 0;
    while (at < body.size()) {
        const int precision = body[at] >> 4, slot = body[at] & 0x0F;
        const std::size_t size = precision == 0 ? 64 : 128;
        if (precision > 1 || slot >= kMaxTables || body.size() - at - 1 < size) return false;
        for (int i = 0; i < kBlockCoefficients; ++i)
            d.quant[slot][i] = precision == 0 ? body[at + 1 + i]
                                              : static_cast<std::uint16_t>(body[at + 1 + 2 * i] << 8 | body[at + 2 + 2 * i]);
        d.quant_defined[slot] = true;
        at += 1 + size;
    }
    return true;
}

bool parse_frame(Decoder& d, unsigned char code, const std::vector<unsigned char>& body) {
    if (d.have_frame || body.size() < 6) return false;
    if (body[0] != kJpegSamplePrecision) return false;
    d.height = body[1] << 8 | body[2];
    d.width = body[3] << 8 | body[4];
    const int count = body[5];
    if (d.width == 0 || d.height == 0 || (count != 1 && count != 3 && count != kMaxComponents) ||
        body.size() < 6 + 3 * static_cast<std::size_t>(count))
        return false;
    d.count = count;
    for (int c = 0; c < count; ++c) {
        Component& component = d.components[c];
        component.id = body[6 + 3 * c];
        component.h = body[7 + 3 * c] >> 4;
        component.v = body[7 + 3 * c] & 0x0F;
        component.quant = body[8 + 3 * c];
        if (component.h < 1 || component.h > kMaxSampling || component.v < 1 || component.v > kMaxSampling ||
            component.quant >= kMaxTables)
            return false;
        for (int other = 0; other < c; ++other)
            if (d.components[other].id == component.id) return false;
    }
    // A single component's scan is not interleaved: a block is its whole unit,
    // whatever sampling factors it declares.
    if (count == 1) d.components[0].h = d.components[0].v = 1;
    d.have_frame = true;
    d.progressive = code == kJpegSof2;
    d.baseline = code == kJpegSof0;
    return true;
}

// A scan header: components of the frame, each once, with the tables their
// reading needs. Sequential scans are read whole (DC, AC stepped over);
// progressive ones are a DC scan (Ss = Se = 0) of one or more components or
// an AC scan of one, which is stepped over by its markers.
bool parse_scan(Decoder& d, const std::vector<unsigned char>& body) {
    Scan& s = d.scan;
    if (!d.have_frame || body.empty()) return false;
    s.count = body[0];
    if (s.count < 1 || s.count > d.count || body.size() < 1 + 2 * static_cast<std::size_t>(s.count) + 3) return false;
    const std::size_t at = 1 + 2 * static_cast<std::size_t>(s.count);
    s.ss = body[at];
    s.se = body[at + 1];
    s.ah = body[at + 2] >> 4;
    s.al = body[at + 2] & 0x0F;
    const bool dc_first = !d.progressive || s.ah == 0;
    if (d.progressive) {
        if (s.ss > s.se || s.se >= kBlockCoefficients || s.al > 13 || s.ah > 13) return false;
        if (s.ss == 0 && s.se != 0) return false;  // DC and AC never share a progressive scan
        if (s.ss != 0 && s.count != 1) return false;
    }
    for (int k = 0; k < s.count; ++k) {
        const int id = body[1 + 2 * k];
        int found = -1;
        for (int c = 0; c < d.count; ++c)
            if (d.components[c].id == id) found = c;
        for (int earlier = 0; earlier < k; ++earlier)
            if (s.order[earlier] == found) found = -1;
        if (found < 0) return false;
        s.order[k] = found;
        if (d.progressive && s.ss != 0) continue;  // stepped over: no table needed
        Component& component = d.components[found];
        component.dc_table = body[2 + 2 * k] >> 4;
        component.ac_table = body[2 + 2 * k] & 0x0F;
        if (component.dc_table >= kMaxTables || component.ac_table >= kMaxTables) return false;
        if (dc_first && (!d.dc[component.dc_table].defined || !d.quant_defined[component.quant])) return false;
        if (!d.progressive && !d.ac[component.ac_table].defined) return false;
    }
    if (!d.progressive) s.ss = 0, s.ah = 0, s.al = 0;
    return true;
}

// Acts on the markers from where the input stands (after SOI, or after a
// scan's data, `code` the marker that ended them, 0 for none yet) up to the
// next scan, whose header it reads. False at the end of the image or of the
// data, and for a marker this decoder does not read.
bool read_markers(Decoder& d, unsigned char code) {
    std::vector<unsigned char> body;
    for (;; code = 0) {
        if (code == 0 && !next_marker(d.in, code)) return false;
        if (code == kJpegTem || (code >= kJpegRst0 && code <= kJpegRst7) || code == kJpegSoi) continue;
        if (code == kJpegEoi) return false;
        if (!read_segment(d.in, body)) return false;
        switch (code) {
            case kJpegSof0:
            case kJpegSof1:
            case kJpegSof2:
                if (!parse_frame(d, code, body)) return false;
                break;
            case kJpegDht:
                if (!parse_dht(d, body)) return false;
                break;
            case kJpegDqt:
                if (!parse_dqt(d, body)) return false;
                break;
            case kJpegDri:
                if (body.size() < 2) return false;
                d.restart_interval = static_cast<unsigned>(body[0] << 8 | body[1]);
                break;
            case kJpegSos:
                return parse_scan(d, body);
            case kJpegApp0:
                if (body.size() >= 5 && std::memcmp(body.data(), "JFIF", 5) == 0) d.saw_jfif = true;
                break;
            case kJpegApp14:
                if (body.size() >= 12 && std::memcmp(body.data(), "Adobe", 5) == 0) {
                    d.saw_adobe = true;
                    d.adobe_transform = body[11];
                }
                break;
            default:
                // Every other frame kind (lossless, hierarchical, arithmetic-coded) is refused.
                if (code >= 0xC3 && code <= 0xCF && code != 0xC8 && code != 0xCC) return false;
                break;
        }
    }
}

// Reads the markers up to the first scan; false when the photo is not one this
// decoder reads.
bool read_header(Decoder& d) {
    unsigned char byte0 = 0, byte1 = 0;
    if (!d.in.get(byte0) || !d.in.get(byte1) || byte0 != kJpegMarkerPrefix || byte1 != kJpegSoi) return false;
    return read_markers(d, 0);
}

// How the components become the pixels given, by the same signs libjpeg goes
// by: a JFIF segment, an Adobe segment's transform, the component ids.
enum class Conversion { none, ycc_to_rgb, ycck_to_cmyk };

Conversion conversion_of(const Decoder& d) {
    if (d.count == 3) {
        if (d.saw_jfif) return Conversion::ycc_to_rgb;
        if (d.saw_adobe) return d.adobe_transform == 0 ? Conversion::none : Conversion::ycc_to_rgb;
        const bool rgb = d.components[0].id == 'R' && d.components[1].id == 'G' && d.components[2].id == 'B';
        return rgb ? Conversion::none : Conversion::ycc_to_rgb;
    }
    // Four components are YCCK only by an Adobe segment (any transform but 0);
    // without one they are plain CMYK.
    if (d.count == kMaxComponents && d.saw_adobe && d.adobe_transform != 0) return Conversion::ycck_to_cmyk;
    return Conversion::none;
}

bool ids_are(const Decoder& d, std::initializer_list<int> ids) {
    int c = 0;
    for (int id : ids)
        if (d.components[c++].id != id) return false;
    return true;
}

// Whether IJG's libjpeg 9 (the one inside Wine's imaging component) takes the
// components as conversion_of does. It goes by the component ids first and
// only then by the segments, and knows "big gamut" spaces by ids of their own;
// after the ids, both go by the segments alike.
bool ids_first_agrees(const Decoder& d) {
    const Conversion ours = conversion_of(d);
    if (d.count == 3) {
        if (ids_are(d, {1, 2, 3})) return ours == Conversion::ycc_to_rgb;
        if (ids_are(d, {'R', 'G', 'B'})) return ours == Conversion::none;
        if (ids_are(d, {1, 0x22, 0x23}) || ids_are(d, {'r', 'g', 'b'})) return false;
    } else if (d.count == kMaxComponents) {
        if (ids_are(d, {1, 2, 3, 4})) return ours == Conversion::ycck_to_cmyk;
        if (ids_are(d, {'C', 'M', 'Y', 'K'})) return ours == Conversion::none;
    }
    return true;
}

unsigned char clamp(std::int32_t value) {
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// YCbCr to RGB in 16-bit fixed point, rounded as decoders round.
void ycc_to_rgb(int y, int cb, int cr, unsigned char* rgb) {
    constexpr std::int32_t kHalf = 1 << 15;
    cb -= 128;
    cr -= 128;
    rgb[0] = clamp(y + ((91881 * cr + kHalf) >> 16));
    rgb[1] = clamp(y + ((-22554 * cb - 46802 * cr + kHalf) >> 16));
    rgb[2] = clamp(y + ((116130 * cb + kHalf) >> 16));
}

// At a restart marker: the predictors start again from zero. False when the
// data do not go on with a restart marker.
bool restart(Decoder& d, Bits& bits) {
    if (bits.overrun()) return false;
    bits.restart();
    if (!bits.ended) {
        unsigned char code = 0;
        if (!next_marker(d.in, code)) return false;
        bits.marker = code;
    }
    if (bits.marker < kJpegRst0 || bits.marker > kJpegRst7) return false;
    bits.ended = false;
    bits.marker = 0;
    for (int c = 0; c < d.count; ++c) d.components[c].predictor = 0;
    return true;
}

// Steps over the rest of a scan's data; the marker that ends them (restart
// markers and stuffed bytes belong to the data), 0 at the end of the file.
unsigned char skip_scan_data(Input& in) {
    unsigned char byte = 0;
    for (;;) {
        // Most of a scan is data bytes: find the next 0xFF a chunk at a time.
        const void* prefix = nullptr;
        while (in.p == in.end || (prefix = std::memchr(in.p, kJpegMarkerPrefix, static_cast<std::size_t>(in.end - in.p))) == nullptr) {
            in.p = in.end;
            if (!in.next_chunk()) return 0;
        }
        in.p = static_cast<const unsigned char*>(prefix) + 1;
        do {
            if (!in.get(byte)) return 0;
        } while (byte == kJpegMarkerPrefix);
        if (byte != 0 && (byte < kJpegRst0 || byte > kJpegRst7)) return byte;
    }
}

// The picture at the thumbnail's size, built from the DC values as the scans
// bring them. Each thumbnail pixel covers a rectangle of 1/8 pixels (one per
// block of the largest sampling); it keeps, per component, the sum of the DC
// values (times their quantization step) over the blocks of that rectangle,
// which is linear in the values and in their refinement bits, so the
// components may arrive in any order and in as many scans as they like.
struct Sums {
    int eighth_width = 0, eighth_height = 0;  // the photo at 1/8
    int width = 0, height = 0, count = 0;     // the thumbnail
    std::vector<std::int64_t> sums;           // width x height x count
    std::vector<std::uint32_t> pixels;        // 1/8 pixels summed, likewise
    // Per component: the thumbnail columns (rows) of the 1/8 pixels each block
    // column (row) covers, listed from start[b] to start[b + 1].
    struct Map {
        std::vector<int> start, cells;
        std::vector<int> block;  // the block of each 1/8 pixel listed in `cells`
    };
    Map columns[kMaxComponents], rows[kMaxComponents];

    static void map(Map& m, int eighth, int sampling, int max_sampling, int cells, int blocks) {
        m.start.assign(static_cast<std::size_t>(blocks) + 1, 0);
        m.cells.clear();
        m.block.clear();
        for (int p = 0; p < eighth; ++p) {
            const int block = static_cast<int>(static_cast<long long>(p) * sampling / max_sampling);
            if (block >= blocks) break;
            m.cells.push_back(static_cast<int>(static_cast<long long>(p) * cells / eighth));
            m.block.push_back(block);
            ++m.start[static_cast<std::size_t>(block) + 1];
        }
        for (int b = 0; b < blocks; ++b) m.start[b + 1] += m.start[b];
    }
    std::vector<std::int64_t> line_sum;  // one block row's values gathered per thumbnail column
    // Per component: how many 1/8 pixels of a row of its first `weighed[c]`
    // blocks fall in each thumbnail column.
    std::vector<std::uint32_t> weight[kMaxComponents];
    int weighed[kMaxComponents] = {-1, -1, -1, -1};

    // Adds one row of blocks of component `c` (block row `y`, `blocks` values,
    // each times `step`); `counted` for first DC values, which also count the
    // pixels they cover. The row is gathered per thumbnail column first, so a
    // block costs an addition or two whatever the thumbnail's size.
    void add_row(int c, int y, const std::int32_t* values, int blocks, std::int64_t step, bool counted) {
        const Map& across = columns[c];
        const Map& down = rows[c];
        if (static_cast<std::size_t>(y) + 1 >= down.start.size() || down.start[y] == down.start[y + 1]) return;
        const int mapped = static_cast<int>(across.start.size()) - 1;
        const int usable = blocks < mapped ? blocks : mapped;
        if (counted && weighed[c] != usable) {
            weight[c].assign(static_cast<std::size_t>(width), 0);
            for (int k = 0; k < across.start[usable]; ++k) ++weight[c][across.cells[k]];
            weighed[c] = usable;
        }
        line_sum.assign(static_cast<std::size_t>(width), 0);
        const int listed = across.start[usable];
        for (int k = 0; k < listed; ++k) line_sum[across.cells[k]] += values[across.block[k]];
        for (int r = down.start[y]; r < down.start[y + 1]; ++r) {
            const std::size_t line = static_cast<std::size_t>(down.cells[r]) * width;
            for (int cell = 0; cell < width; ++cell) {
                const std::size_t at = (line + cell) * count + c;
                sums[at] += line_sum[cell] * step;
                if (counted) pixels[at] += weight[c][cell];
            }
        }
    }
};

// Reads the data of the DC scan `d.scan` into `sums`: a first scan's DC
// differences or a refinement scan's bits, at their point transform; a
// sequential scan's AC coefficients are decoded only to be stepped over.
// Returns the marker that ended the data (0: the end of the file); `*whole`
// tells whether every block was read.
// The three kinds of scan it reads, each compiled on its own so that a block
// costs only what its kind needs.
enum class DcScan { sequential, first, refinement };

template <DcScan kind>
unsigned char read_dc_scan_of(Decoder& d, Sums& sums, int mcus_across, int mcu_rows, int hmax, int vmax, bool* whole) {
    const Scan& s = d.scan;
    constexpr bool refine = kind == DcScan::refinement;
    const bool interleaved = s.count > 1;
    Component* scan_components[kMaxComponents];
    int across[kMaxComponents], down[kMaxComponents];  // blocks per unit
    for (int k = 0; k < s.count; ++k) {
        Component& c = d.components[s.order[k]];
        scan_components[k] = &c;
        across[k] = interleaved ? c.h : 1;
        down[k] = interleaved ? c.v : 1;
        c.predictor = 0;
        if (!refine && !c.begun) {
            c.begun = true;
            c.dc_step = d.quant[c.quant][0];
        }
    }
    // A scan of one component walks its blocks alone, row by row, without
    // the padding of the MCUs.
    int units_across = mcus_across, unit_rows = mcu_rows;
    if (!interleaved) {
        const Component& c = *scan_components[0];
        const long long samples_across = (static_cast<long long>(d.width) * c.h + hmax - 1) / hmax;
        const long long samples_down = (static_cast<long long>(d.height) * c.v + vmax - 1) / vmax;
        units_across = static_cast<int>((samples_across + 7) / 8);
        unit_rows = static_cast<int>((samples_down + 7) / 8);
    }
    for (int k = 0; k < s.count; ++k)
        scan_components[k]->row.assign(static_cast<std::size_t>(units_across) * across[k] * down[k], 0);

    // The blocks of one unit in the order the data gives them: whose they are,
    // and where in the component's row the first unit's block goes.
    struct Slot {
        int k;
        const Huffman* dc;
        const Huffman* ac;
        std::int32_t* row;
        int step;  // blocks from one unit to the next
    };
    Slot slots[kMaxComponents * kMaxSampling * kMaxSampling];
    int slot_count = 0;
    for (int k = 0; k < s.count; ++k) {
        Component& c = *scan_components[k];
        for (int v = 0; v < down[k]; ++v)
            for (int h = 0; h < across[k]; ++h)
                slots[slot_count++] = Slot{k, &d.dc[c.dc_table], &d.ac[c.ac_table],
                                           &c.row[static_cast<std::size_t>(v) * units_across * across[k] + h], across[k]};
    }

    Bits bits;
    bits.in = &d.in;
    *whole = false;
    unsigned interval_left = d.restart_interval;
    for (int unit_row = 0; unit_row < unit_rows; ++unit_row) {
        for (int unit = 0; unit < units_across; ++unit) {
            if (d.restart_interval != 0) {
                if (interval_left == 0) {
                    if (!restart(d, bits)) return bits.ended ? bits.marker : skip_scan_data(d.in);
                    interval_left = d.restart_interval;
                }
                --interval_left;
            }
            for (int b = 0; b < slot_count; ++b) {
                const Slot& slot = slots[b];
                Component& c = *scan_components[slot.k];
                std::int32_t value = 0;
                if constexpr (refine) {
                    if (bits.count < 1) bits.fill();
                    value = static_cast<std::int32_t>(bits.peek(1)) << s.al;
                    bits.count -= 1;
                } else {
                    int size = bits.decode(*slot.dc);
                    if (size > 16) size = 16;
                    c.predictor = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.predictor) +
                                                            static_cast<std::uint32_t>(bits.receive_extend(size)));
                    // Coefficients are 16-bit.
                    value = static_cast<std::int16_t>(static_cast<std::uint32_t>(c.predictor) << s.al);
                }
                if constexpr (kind == DcScan::sequential)  // AC coefficients: decoded only to be stepped over
                    for (int i = 1; i < kBlockCoefficients; ++i) {
                        const int rs = bits.decode(*slot.ac);
                        const int run = rs >> 4, bits_size = rs & 0x0F;
                        if (bits_size != 0) {
                            i += run;
                            bits.skip(bits_size);
                        } else if (run == 15) {
                            i += 15;
                        } else {
                            break;  // end of block
                        }
                    }
                slot.row[static_cast<std::size_t>(unit) * slot.step] = value;
            }
            // Blocks decoded from bits the data did not hold are not shown, and
            // the rest of the row is not decoded: time follows the bytes.
            if (bits.overrun()) return bits.marker;
        }
        for (int k = 0; k < s.count; ++k) {
            Component& c = *scan_components[k];
            const int component = s.order[k];
            const int blocks = units_across * across[k];
            for (int v = 0; v < down[k]; ++v)
                sums.add_row(component, unit_row * down[k] + v, &c.row[static_cast<std::size_t>(v) * blocks], blocks,
                             c.dc_step, !refine);
        }
    }
    *whole = true;
    return bits.ended ? bits.marker : skip_scan_data(d.in);
}

unsigned char read_dc_scan(Decoder& d, Sums& sums, int mcus_across, int mcu_rows, int hmax, int vmax, bool* whole) {
    if (!d.progressive) return read_dc_scan_of<DcScan::sequential>(d, sums, mcus_across, mcu_rows, hmax, vmax, whole);
    if (d.scan.ah != 0) return read_dc_scan_of<DcScan::refinement>(d, sums, mcus_across, mcu_rows, hmax, vmax, whole);
    return read_dc_scan_of<DcScan::first>(d, sums, mcus_across, mcu_rows, hmax, vmax, whole);
}

// The decoder's target: the photo at 1/8, shrunk to `long_side`.
EighthResult decode(Decoder& d, plat::PixelRows& rows, int long_side) {
    if (long_side < 1 || !read_header(d)) return EighthResult::refused;
    const int count = d.count;
    int hmax = 1, vmax = 1;
    for (int k = 0; k < count; ++k) {
        if (d.components[k].h > hmax) hmax = d.components[k].h;
        if (d.components[k].v > vmax) vmax = d.components[k].v;
    }
    const int mcus_across = (d.width + 8 * hmax - 1) / (8 * hmax);
    const int mcu_rows = (d.height + 8 * vmax - 1) / (8 * vmax);
    Sums sums;
    sums.eighth_width = (d.width + 7) / 8;
    sums.eighth_height = (d.height + 7) / 8;
    sums.count = count;
    eighth_shrunk_size(sums.eighth_width, sums.eighth_height, long_side, &sums.width, &sums.height);
    const std::size_t cells = static_cast<std::size_t>(sums.width) * sums.height * count;
    sums.sums.assign(cells, 0);
    sums.pixels.assign(cells, 0);
    for (int k = 0; k < count; ++k) {
        const Component& c = d.components[k];
        Sums::map(sums.columns[k], sums.eighth_width, c.h, hmax, sums.width, mcus_across * c.h);
        Sums::map(sums.rows[k], sums.eighth_height, c.v, vmax, sums.height, mcu_rows * c.v);
    }

    // Every DC scan is read, every AC scan stepped over, up to a bounded
    // number of scans: what comes later would only cost time.
    bool any = false;
    for (int scan = 0; scan < kMaxScans; ++scan) {
        const Scan& s = d.scan;
        bool read = s.ss == 0;
        if (read && d.progressive && s.ah != 0)  // a refinement of DC values not yet begun says nothing
            for (int k = 0; k < s.count; ++k) read = read && d.components[s.order[k]].begun;
        unsigned char code = 0;
        if (read) {
            any = true;
            bool whole = false;
            code = read_dc_scan(d, sums, mcus_across, mcu_rows, hmax, vmax, &whole);
            const bool refine = d.progressive && s.ah != 0;
            for (int k = 0; k < s.count; ++k) {
                Component& c = d.components[s.order[k]];
                if (!refine) c.whole = whole;
                if (whole && (!refine || c.dc_al == s.ah)) c.dc_al = s.al;
            }
        } else {
            code = skip_scan_data(d.in);
        }
        // Once every colour's DC values are whole and at full precision, the
        // scans left can change nothing here and are not read.
        bool settled = true;
        for (int k = 0; k < count; ++k) settled = settled && d.components[k].whole && d.components[k].dc_al == 0;
        if (settled || code == 0 || !read_markers(d, code)) break;
    }
    if (!any) return EighthResult::refused;

    const Conversion conversion = conversion_of(d);
    bool complete = true;
    for (int k = 0; k < count; ++k) complete = complete && d.components[k].whole;
    rows.begin(sums.width, sums.height, count);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(sums.width) * count);
    for (int y = 0; y < sums.height; ++y) {
        // A row that no component's data reached is not given; a component
        // whose data did not reach it is mid-value, as its coefficients are 0.
        const std::size_t line = static_cast<std::size_t>(y) * sums.width * count;
        bool reached = false;
        for (int k = 0; k < count; ++k) reached = reached || sums.pixels[line + k] > 0;
        if (!reached) continue;
        for (int x = 0; x < sums.width; ++x) {
            unsigned char* out = &pixels[static_cast<std::size_t>(x) * count];
            for (int k = 0; k < count; ++k) {
                const std::size_t at = line + static_cast<std::size_t>(x) * count + k;
                const std::int64_t n = sums.pixels[at];
                // The mean DC value times its step, over 8, rounded, as one block's: floor((sum + 4n) / 8n).
                std::int64_t value = 0;
                if (n > 0) {
                    const std::int64_t num = sums.sums[at] + 4 * n, den = 8 * n;
                    value = num >= 0 ? num / den : -((-num + den - 1) / den);
                }
                value += 128;
                out[k] = static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
            }
            if (conversion == Conversion::ycc_to_rgb) {
                ycc_to_rgb(out[0], out[1], out[2], out);
            } else if (conversion == Conversion::ycck_to_cmyk) {
                // As libjpeg does: the YCC part to RGB, then its complement; K as stored.
                ycc_to_rgb(out[0], out[1], out[2], out);
                for (int k = 0; k < 3; ++k) out[k] = static_cast<unsigned char>(255 - out[k]);
            }
        }
        rows.row(pixels.data(), y);
    }
    return complete ? EighthResult::complete : EighthResult::partial;
}

}  // namespace

void eighth_shrunk_size(int width, int height, int long_side, int* out_width, int* out_height) {
    const int longer = width > height ? width : height;
    const int target = longer < long_side ? longer : long_side;
    int w = width >= height ? target : static_cast<int>((static_cast<long long>(width) * target + height / 2) / height);
    int h = height > width ? target : static_cast<int>((static_cast<long long>(height) * target + width / 2) / width);
    *out_width = w < 1 ? 1 : w;
    *out_height = h < 1 ? 1 : h;
}

EighthResult jpeg_decode_eighth(BlockReader& reader, plat::PixelRows& rows, int long_side) {
    Decoder d;
    d.in = Input::of(reader);
    return decode(d, rows, long_side);
}

EighthResult jpeg_decode_eighth(const unsigned char* data, std::size_t size, plat::PixelRows& rows, int long_side) {
    Decoder d;
    d.in.p = data;
    d.in.end = data + size;
    return decode(d, rows, long_side);
}

bool jpeg_scans_within(BlockReader& reader, int limit) {
    Input in = Input::of(reader);
    unsigned char byte = 0, code = 0;
    if (!in.get(byte) || byte != kJpegMarkerPrefix || !in.get(byte) || byte != kJpegSoi) return true;
    int scans = 0;
    bool have_code = false;  // a marker met at the end of a scan's data, to be handled next
    for (;;) {
        if (!have_code && !next_marker(in, code)) return true;
        have_code = false;
        if (code == kJpegEoi) return true;
        if (code == kJpegTem || (code >= kJpegRst0 && code <= kJpegRst7) || code == kJpegSoi) continue;
        unsigned length = 0;
        if (!in.get16(length) || length < 2) return true;
        for (unsigned left = length - 2; left > 0;) {  // the segment, skipped
            if (in.p == in.end && !in.next_chunk()) return true;
            const unsigned piece = static_cast<std::size_t>(in.end - in.p) < left ? static_cast<unsigned>(in.end - in.p) : left;
            in.p += piece;
            left -= piece;
        }
        if (code != kJpegSos) continue;
        if (++scans > limit) return false;
        // The scan's data run to the next marker other than a stuffed byte or a restart.
        for (;;) {
            if (!in.get(byte)) return true;
            if (byte != kJpegMarkerPrefix) continue;
            do {
                if (!in.get(byte)) return true;
            } while (byte == kJpegMarkerPrefix);
            if (byte == 0 || (byte >= kJpegRst0 && byte <= kJpegRst7)) continue;
            code = byte;
            have_code = true;
            break;
        }
    }
}

bool jpeg_colours_unambiguous(BlockReader& reader) {
    Decoder d;
    d.in = Input::of(reader);
    read_header(d);  // the frame and the segments before it are all that count
    return !d.have_frame || ids_first_agrees(d);
}

bool jpeg_scan_readable(const unsigned char* data, std::size_t size, int* width, int* height, int* components,
                        bool* baseline) {
    Decoder d;
    d.in.p = data;
    d.in.end = data + size;
    if (!read_header(d)) return false;
    *width = d.width;
    *height = d.height;
    *components = d.count;
    *baseline = d.baseline;
    return true;
}
