#include "eighth_scan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eighth_entropy.h"
#include "jpeg_markers.h"

namespace eighth {

namespace {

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

// The three kinds of DC scan, each compiled on its own so that a block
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

}  // namespace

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

unsigned char read_dc_scan(Decoder& d, Sums& sums, int mcus_across, int mcu_rows, int hmax, int vmax, bool* whole) {
    if (!d.progressive) return read_dc_scan_of<DcScan::sequential>(d, sums, mcus_across, mcu_rows, hmax, vmax, whole);
    if (d.scan.ah != 0) return read_dc_scan_of<DcScan::refinement>(d, sums, mcus_across, mcu_rows, hmax, vmax, whole);
    return read_dc_scan_of<DcScan::first>(d, sums, mcus_across, mcu_rows, hmax, vmax, whole);
}

}  // namespace eighth
