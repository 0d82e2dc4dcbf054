/*
 * Loads an ICC profile file into one heap block after checking its header, then reads the
 * component count, declared size and description from that block. icc_load_file refuses a profile
 * whose declared size is below the header or above the bytes read, so the readers below can bound
 * every offset by icc_size(). The description is converted into a process-wide buffer, so each
 * call overwrites the previous result.
 */
#include "icc.h"

#include <cstdlib>
#include <cstring>

#include "limits.h"
#include "platform/path.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t kSignatureOffset = 36;
constexpr std::uint32_t kColourSpaceOffset = 16;
constexpr std::uint32_t kTagCountOffset = 128;
constexpr std::uint32_t kTagEntrySize = 12;
constexpr std::uint32_t kDescriptionTextOffset = 12;  // type, reserved, ASCII count
// 255 code units come from at most two bytes each.
constexpr std::size_t kDescriptionBytes = 2 * (kDescriptionUnits - 1);

char16_t description_buffer[kDescriptionUnits];

// Packs four characters big-endian, so signature("desc") equals what read_be32 returns for those
// four bytes in the profile.
constexpr std::uint32_t signature(const char (&s)[5]) {
    return (std::uint32_t(static_cast<unsigned char>(s[0])) << 24) | (std::uint32_t(static_cast<unsigned char>(s[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(s[2])) << 8) | std::uint32_t(static_cast<unsigned char>(s[3]));
}

}  // namespace

IccProfile icc_load_file(const char16_t* path) {
    plat::File file;
    if (!plat::file_open(file, path, plat::OpenMode::read_existing)) return nullptr;
    const std::int64_t size = plat::file_size(file);
    // The signature sits at byte 36 and the tag count ends at byte 132.
    if (size < static_cast<std::int64_t>(kIccHeaderSize) || size > 0xFFFFFFFFll) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
    if (!block) return nullptr;
    const bool read = plat::file_read_exact(file, block, static_cast<std::size_t>(size));
    const std::uint32_t declared = plat::read_be32(block);
    // Everything later reads within the declared size, so it must lie inside the block.
    if (!read || std::memcmp(block + kSignatureOffset, "acsp", 4) != 0 || declared < kIccHeaderSize ||
        declared > static_cast<std::uint64_t>(size)) {
        std::free(block);
        return nullptr;
    }
    return block;
}

// Maps the header's colour space signature to a component count; any other space gives 0, as does
// a null profile.
int icc_components(const unsigned char* profile) {
    if (!profile) return 0;
    const std::uint32_t space = plat::read_be32(profile + kColourSpaceOffset);
    if (space == signature("CMYK")) return 4;
    if (space == signature("GRAY")) return 1;
    if (space == signature("RGB ")) return 3;
    return 0;
}

std::uint32_t icc_size(const unsigned char* profile) { return profile ? plat::read_be32(profile) : 0; }

const char16_t* icc_description(const unsigned char* profile) {
    if (!profile) return nullptr;
    const std::uint64_t size = icc_size(profile);
    const std::uint32_t tag_count = plat::read_be32(profile + kTagCountOffset);
    // Walks the tag table that follows the 132-byte header; an entry that would run past the
    // declared size ends the search with null instead of being read.
    for (std::uint64_t i = 0; i < tag_count; ++i) {
        const std::uint64_t entry = kIccHeaderSize + i * kTagEntrySize;
        if (entry + kTagEntrySize > size) return nullptr;
        if (plat::read_be32(profile + entry) != signature("desc")) continue;
        // The sum is taken in 64 bits so that a large tag offset cannot wrap around and slip past
        // the size check below.
        const std::uint64_t text = std::uint64_t{plat::read_be32(profile + entry + 4)} + kDescriptionTextOffset;
        if (text >= size) return nullptr;
        const auto* begin = reinterpret_cast<const char*>(profile + text);
        const void* zero = std::memchr(begin, 0, static_cast<std::size_t>(size - text));
        if (!zero) return nullptr;  // a text that runs off the profile is no description
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(zero) - begin);
        // Only the first 255 characters are kept; a double-byte character cut by the
        // byte limit turns into units past them.
        char16_t converted[kDescriptionBytes + 1];
        const std::size_t bytes = length < kDescriptionBytes ? length : kDescriptionBytes;
        const std::size_t units = plat::ansi_to_wide(begin, bytes, converted, kDescriptionBytes + 1);
        const std::size_t kept = units < kDescriptionUnits - 1 ? units : kDescriptionUnits - 1;
        for (std::size_t k = 0; k < kept; ++k) description_buffer[k] = converted[k];
        // The terminator lands at most on the buffer's last unit, since kept is capped one below
        // its size.
        description_buffer[kept] = 0;
        return description_buffer;
    }
    return nullptr;
}

void icc_free(IccProfile profile) { std::free(profile); }

// Resolves `relative` against the program's location and loads it; null when the path cannot be
// formed or the load fails.
IccProfile icc_load_beside(const char16_t* program, const char16_t* relative) {
    char16_t path[plat::kPathCapacity];
    return plat::path_beside(program, relative, path) ? icc_load_file(path) : nullptr;
}
