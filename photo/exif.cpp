/*
 * Reads an Exif segment's body, which is a signature followed by a TIFF block whose numbers use
 * the block's own byte order. Offsets inside the block count from its start, and TiffReader::has
 * is checked before each read. exif_orientation scans the first directory for the orientation tag
 * and falls back to upright on any doubt. exif_thumbnail follows the first directory's link to the
 * second directory and takes the embedded thumbnail's offset and length from it, returned as
 * counted from the segment body.
 */
#include "exif.h"

#include <cstdint>
#include <cstring>

namespace {

// Six bytes, after which the TIFF block and every offset in it begin.
constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::size_t kTiffHeaderSize = 8;
constexpr std::size_t kIfdEntrySize = 12;
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kThumbnailOffsetTag = 0x0201;  // JPEGInterchangeFormat
constexpr std::uint16_t kThumbnailLengthTag = 0x0202;  // JPEGInterchangeFormatLength

// Numbers of the TIFF block in its own byte order ("II" little, "MM" big).
struct TiffReader {
    const unsigned char* begin;
    std::size_t size;
    bool little;

    // Compares count with size - offset rather than adding, so large values cannot wrap.
    bool has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    std::uint16_t u16(std::size_t offset) const {
        const unsigned char* p = begin + offset;
        return static_cast<std::uint16_t>(little ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1]);
    }
    std::uint32_t u32(std::size_t offset) const {
        // Both halves use the same order: little-endian puts the low half first.
        const std::uint32_t low = u16(offset), high = u16(offset + 2);
        return little ? low | (high << 16) : (low << 16) | high;
    }
};

// The TIFF block of an Exif segment; false when the signature or header is wrong.
bool open_tiff(const unsigned char* data, std::size_t size, TiffReader* tiff) {
    // The signature plus an 8-byte header (byte order, magic, first directory offset) must fit.
    if (data == nullptr || size < sizeof kExifHeader + kTiffHeaderSize ||
        std::memcmp(data, kExifHeader, sizeof kExifHeader) != 0)
        return false;
    *tiff = TiffReader{data + sizeof kExifHeader, size - sizeof kExifHeader, false};
    if (tiff->begin[0] == 'I' && tiff->begin[1] == 'I')
        tiff->little = true;
    else if (!(tiff->begin[0] == 'M' && tiff->begin[1] == 'M'))
        return false;
    return tiff->u16(2) == kTiffMagic;
}

// The number of entries of the directory at `ifd`, or -1 when the directory
// does not lie wholly inside the block.
int directory_entries(const TiffReader& tiff, std::uint32_t ifd) {
    if (!tiff.has(ifd, 2)) return -1;
    const std::uint16_t entries = tiff.u16(ifd);
    // Each entry takes 12 bytes and a 4-byte next-directory offset follows. For example, 3 entries
    // at 8 need has(10, 40), a block of at least 50 bytes.
    return tiff.has(ifd + 2, static_cast<std::size_t>(entries) * kIfdEntrySize + 4) ? entries : -1;
}

// A LONG (or SHORT) entry's value.
bool entry_number(const TiffReader& tiff, std::size_t entry, std::uint32_t* value) {
    const std::uint16_t type = tiff.u16(entry + 2);
    // Only a single value is taken, held inline in the entry's value field.
    if (tiff.u32(entry + 4) != 1) return false;
    if (type == kTypeLong) *value = tiff.u32(entry + 8);
    else if (type == kTypeShort) *value = tiff.u16(entry + 8);
    else return false;
    return true;
}

}  // namespace

bool exif_thumbnail(const unsigned char* data, std::size_t size, std::size_t* offset, std::size_t* length) {
    TiffReader tiff{};
    if (!open_tiff(data, size, &tiff)) return false;
    const std::uint32_t ifd0 = tiff.u32(4);
    const int entries0 = directory_entries(tiff, ifd0);
    if (entries0 < 0) return false;
    // This link lies inside the span directory_entries checked, including its extra 4 bytes.
    const std::uint32_t ifd1 = tiff.u32(ifd0 + 2 + static_cast<std::size_t>(entries0) * kIfdEntrySize);
    // A zero link means there is no second directory, and therefore no thumbnail.
    const int entries1 = ifd1 == 0 ? -1 : directory_entries(tiff, ifd1);
    if (entries1 < 0) return false;
    std::uint32_t at = 0, count = 0;
    bool has_at = false, has_count = false;
    for (int i = 0; i < entries1; ++i) {
        const std::size_t entry = ifd1 + 2 + static_cast<std::size_t>(i) * kIfdEntrySize;
        // A tag given twice keeps its last entry, and a badly typed last entry clears its flag.
        if (tiff.u16(entry) == kThumbnailOffsetTag) has_at = entry_number(tiff, entry, &at);
        if (tiff.u16(entry) == kThumbnailLengthTag) has_count = entry_number(tiff, entry, &count);
    }
    // The thumbnail must lie wholly in the block. The signature's length is added back so the
    // offset counts from data.
    if (!has_at || !has_count || count == 0 || !tiff.has(at, count)) return false;
    *offset = sizeof kExifHeader + at;
    *length = count;
    return true;
}

int exif_orientation(const unsigned char* data, std::size_t size) {
    TiffReader tiff{};
    if (!open_tiff(data, size, &tiff)) return kOrientationUpright;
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
        // Values outside the known range also fall back to upright.
        return value >= kOrientationUpright && value <= kOrientationLast ? value : kOrientationUpright;
    }
    return kOrientationUpright;
}
