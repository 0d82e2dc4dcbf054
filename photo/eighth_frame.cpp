/*
 * Reads a JPEG file's markers into one Decoder: read_header checks the opening SOI, then
 * read_markers reads each segment's body whole and hands it to a parser by marker code. The
 * parsers fill the frame, the Huffman and quantization tables, the restart interval and the JFIF
 * and Adobe flags, all kept in the Decoder across calls. Reading stops at the next scan header,
 * whose result is returned. parse_scan refuses a scan before the frame, or one naming a table not
 * yet defined, so the file must give the frame and its tables first.
 */
#include "eighth_frame.h"

#include <cstring>

#include "jpeg_markers.h"

namespace eighth {

namespace {

// The stored length counts its own two bytes, so a value below 2 is refused. The same buffer is
// resized for each segment.
bool read_segment(Input& in, std::vector<unsigned char>& body) {
    unsigned length = 0;
    if (!in.get16(length) || length < 2) return false;
    body.resize(length - 2);
    return in.read(body.data(), body.size());
}

bool parse_dht(Decoder& d, const std::vector<unsigned char>& body) {
    std::size_t at = 0;
    while (at < body.size()) {
        // Each table is one class-and-slot byte and 16 counts before its symbols. A segment may
        // hold several tables, and a short remainder is refused.
        if (body.size() - at < 17) return false;
        const int kind = body[at] >> 4, slot = body[at] & 0x0F;
        // Kind 0 is a DC table and 1 an AC table.
        if (kind > 1 || slot >= kMaxTables) return false;
        int total = 0;
        for (int i = 1; i <= kMaxCodeLength; ++i) total += body[at + i];
        // The symbols array holds 256 entries, so a larger total is refused before anything is
        // copied.
        if (total > 256 || body.size() - at - 17 < static_cast<std::size_t>(total)) return false;
        // A table given again in the same slot is rebuilt over the old one.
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
        // Precision 0 gives 64 one-byte values and 1 gives 64 two-byte big-endian values. at is
        // below body.size(), so the subtraction cannot wrap.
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
    // A second frame is refused. The six fixed bytes are precision, height, width and component
    // count.
    if (d.have_frame || body.size() < 6) return false;
    if (body[0] != kJpegSamplePrecision) return false;
    d.height = body[1] << 8 | body[2];
    d.width = body[3] << 8 | body[4];
    const int count = body[5];
    // Two components are refused, and each component needs three bytes: id, sampling nibbles and
    // quantization slot.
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
        // Scans find components by id, so a repeated id is refused.
        for (int other = 0; other < c; ++other)
            if (d.components[other].id == component.id) return false;
    }
    // A single component's scan is not interleaved: a block is its whole unit,
    // whatever sampling factors it declares.
    if (count == 1) d.components[0].h = d.components[0].v = 1;
    d.have_frame = true;
    // SOF1 is neither progressive nor baseline.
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
    // The body is the count, two bytes per component (id, table nibbles), then Ss, Se and the
    // Ah/Al byte.
    if (s.count < 1 || s.count > d.count || body.size() < 1 + 2 * static_cast<std::size_t>(s.count) + 3) return false;
    const std::size_t at = 1 + 2 * static_cast<std::size_t>(s.count);
    s.ss = body[at];
    s.se = body[at + 1];
    s.ah = body[at + 2] >> 4;
    s.al = body[at + 2] & 0x0F;
    // A sequential scan or a first progressive DC pass decodes DC values, so it needs a DC table
    // and a quantization table. A refinement pass reads only bits.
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
        // A component named twice in one scan is found again in the order and refused.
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
    // Sequential scans ignore these fields, so they are zeroed and the DC values stay at full
    // precision whatever the header says.
    if (!d.progressive) s.ss = 0, s.ah = 0, s.al = 0;
    return true;
}

}  // namespace

bool read_markers(Decoder& d, unsigned char code) {
    std::vector<unsigned char> body;
    // The caller's code is acted on first. Every later pass clears it so that next_marker finds
    // the next one.
    for (;; code = 0) {
        if (code == 0 && !next_marker(d.in, code)) return false;
        // TEM, RST and SOI carry no length and are passed over.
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
                // The five compared bytes include the string's closing zero.
                if (body.size() >= 5 && std::memcmp(body.data(), "JFIF", 5) == 0) d.saw_jfif = true;
                break;
            case kJpegApp14:
                // Only the "Adobe" prefix is checked. The transform flag is taken from byte 11.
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

bool read_header(Decoder& d) {
    unsigned char byte0 = 0, byte1 = 0;
    // The file must begin with FF D8 exactly. Later markers may have bytes before them, but the
    // first may not.
    if (!d.in.get(byte0) || !d.in.get(byte1) || byte0 != kJpegMarkerPrefix || byte1 != kJpegSoi) return false;
    return read_markers(d, 0);
}

}  // namespace eighth
