/*
 * Builds APP1 Exif segments in either TIFF byte order and splices a segment into a JPEG. Both
 * builders share local u16 and u32 writers, lay out a TIFF header whose IFD0 sits at offset 8, and
 * wrap it after "Exif\0\0" with a big-endian segment length. with_segment then places the result
 * after a leading JFIF APP0 segment, or right after the start marker.
 */
#include "exif_fixture.h"

std::string exif_orientation_segment(int orientation, bool little_endian) {
    auto u16 = [little_endian](unsigned v) {
        const char hi = static_cast<char>(v >> 8), lo = static_cast<char>(v & 0xFF);
        // Byte order decides only the TIFF fields: 42 is written 2A 00 in II order and 00 2A in
        // MM.
        return little_endian ? std::string{lo, hi} : std::string{hi, lo};
    };
    auto u32 = [&u16, little_endian](unsigned v) {
        // A 32-bit value as two 16-bit halves, low half first in II order.
        return little_endian ? u16(v & 0xFFFF) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xFFFF);
    };
    std::string tiff = (little_endian ? "II" : "MM") + u16(42) + u32(8);
    tiff += u16(2);                                                         // two entries
    tiff += u16(0x0131) + u16(2) + u32(4) + std::string("abc\0", 4);        // Software, ASCII, "abc"
    // SHORT with count 1: the value fills the first two of the four value bytes, then two zero
    // bytes pad it.
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(static_cast<unsigned>(orientation)) + u16(0);
    tiff += u32(0);                                                         // no next IFD
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // The length counts its own two bytes but not the marker: this body is 44 bytes, so the length
    // is 46.
    const std::size_t length = body.size() + 2;
    return std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + body;
}

std::string with_segment(const std::string& jpeg, const std::string& segment) {
    std::size_t at = 2;  // after the start marker
    // Skips an APP0 segment by its length, which includes its own two bytes: a length of 16 puts
    // the new segment at byte 20.
    if (jpeg.size() > 6 && static_cast<unsigned char>(jpeg[2]) == 0xFF && static_cast<unsigned char>(jpeg[3]) == 0xE0)
        at += 2 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
    return jpeg.substr(0, at) + segment + jpeg.substr(at);
}

std::string exif_thumbnail_segment(const std::string& thumbnail, bool little_endian) {
    auto u16 = [little_endian](unsigned v) {
        const char hi = static_cast<char>(v >> 8), lo = static_cast<char>(v & 0xFF);
        return little_endian ? std::string{lo, hi} : std::string{hi, lo};
    };
    auto u32 = [&u16, little_endian](unsigned v) {
        return little_endian ? u16(v & 0xFFFF) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xFFFF);
    };
    // Header (8), IFD0 at 8 with one entry (2 + 12 + 4), IFD1 at 26 with two
    // entries (2 + 24 + 4), then the thumbnail at 56.
    const unsigned ifd1 = 8 + 18, data = ifd1 + 30;
    std::string tiff = (little_endian ? "II" : "MM") + u16(42) + u32(8);
    // IFD0: one orientation entry of value 1, then the next-IFD offset pointing at IFD1.
    tiff += u16(1) + u16(0x0112) + u16(3) + u32(1) + u16(1) + u16(0) + u32(ifd1);
    // IFD1: the thumbnail's offset (56) and its byte length, both LONG, counted from the TIFF
    // header like every offset here.
    tiff += u16(2) + u16(0x0201) + u16(4) + u32(1) + u32(data) + u16(0x0202) + u16(4) + u32(1) +
            u32(static_cast<unsigned>(thumbnail.size())) + u32(0);
    tiff += thumbnail;
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = body.size() + 2;
    return std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + body;
}
