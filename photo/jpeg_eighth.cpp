#include "jpeg_eighth.h"

#include <cstdint>
#include <vector>

#include "eighth_cells.h"
#include "eighth_colour.h"
#include "eighth_frame.h"
#include "eighth_input.h"
#include "eighth_scan.h"
#include "jpeg_markers.h"

// The decoder's parts: its input (eighth_input), Huffman tables and bits
// (eighth_entropy), markers and headers (eighth_frame), scans (eighth_scan),
// thumbnail cells (eighth_cells) and colours (eighth_colour). Here: what
// drives them, and the questions other code asks of a JPEG's markers.
using namespace eighth;

namespace {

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
