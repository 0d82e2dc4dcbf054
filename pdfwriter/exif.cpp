/*
 * Reads the orientation tag from an EXIF block. It checks the "Exif" header, takes the TIFF byte
 * order from "II" or "MM", then follows the first directory offset and scans that directory's
 * 12-byte entries for tag 0x0112. TiffReader decodes 16- and 32-bit numbers in that order, and
 * each read lies within the bytes checked before it. A missing or malformed piece yields
 * kOrientationUpright.
 */
#include "exif.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::size_t kTiffHeaderSize = 8;
constexpr std::size_t kIfdEntrySize = 12;
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// Numbers of the TIFF block in its own byte order ("II" little, "MM" big).
struct TiffReader {
    const unsigned char* begin;
    std::size_t size;
    bool little;

    // Compares count against size - offset only after offset <= size, so a huge offset cannot wrap
    // the sum; for example, size 20 allows has(18, 2) but not has(19, 2).
    bool has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    std::uint16_t u16(std::size_t offset) const {
        const unsigned char* p = begin + offset;
        return static_cast<std::uint16_t>(little ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1]);
    }
    std::uint32_t u32(std::size_t offset) const {
        const std::uint32_t low = u16(offset), high = u16(offset + 2);
        return little ? low | (high << 16) : (low << 16) | high;
    }
};

}  // namespace

int exif_orientation(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size < sizeof kExifHeader + kTiffHeaderSize ||
        std::memcmp(data, kExifHeader, sizeof kExifHeader) != 0)
        return kOrientationUpright;
    TiffReader tiff{data + sizeof kExifHeader, size - sizeof kExifHeader, false};
    if (tiff.begin[0] == 'I' && tiff.begin[1] == 'I')
        tiff.little = true;
    else if (!(tiff.begin[0] == 'M' && tiff.begin[1] == 'M'))
        return kOrientationUpright;
    if (tiff.u16(2) != kTiffMagic) return kOrientationUpright;

    const std::uint32_t ifd = tiff.u32(4);
    if (!tiff.has(ifd, 2)) return kOrientationUpright;
    const std::uint16_t entries = tiff.u16(ifd);
    // A directory that claims more entries than the segment holds is damaged.
    if (!tiff.has(ifd + 2, static_cast<std::size_t>(entries) * kIfdEntrySize)) return kOrientationUpright;
    for (std::uint16_t i = 0; i < entries; ++i) {
        const std::size_t entry = ifd + 2 + static_cast<std::size_t>(i) * kIfdEntrySize;
        if (tiff.u16(entry) != kOrientationTag) continue;
        // One SHORT, held in the first two bytes of the value field.
        if (tiff.u16(entry + 2) != kTypeShort || tiff.u32(entry + 4) != 1) return kOrientationUpright;
        const int value = tiff.u16(entry + 8);
        // Values outside kOrientationUpright to kOrientationLast also fall back to upright.
        return value >= kOrientationUpright && value <= kOrientationLast ? value : kOrientationUpright;
    }
    return kOrientationUpright;
}
