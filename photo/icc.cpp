#include "icc.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "photo_limits.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"

namespace {

constexpr std::uint32_t kSignatureOffset = 36;
constexpr std::uint32_t kColourSpaceOffset = 16;
constexpr std::uint32_t kTagCountOffset = 128;
constexpr std::uint32_t kTagEntrySize = 12;
constexpr std::uint32_t kDescriptionTextOffset = 12;  // type, reserved, ASCII count
// A multiLocalizedUnicodeType ('mluc', profile version 4): type, reserved, record
// count and record size, then the records of language, country, byte length and
// the offset of the UTF-16BE text from the tag's start.
constexpr std::uint32_t kTypeSignatureSize = sizeof "mluc" - 1;
constexpr std::uint32_t kMlucCountOffset = 8;
constexpr std::uint32_t kMlucRecordSizeOffset = 12;
constexpr std::uint32_t kMlucRecordsOffset = 16;
constexpr std::uint32_t kMlucRecordSize = 12;
constexpr std::uint32_t kMlucLengthOffset = 4;  // within a record
constexpr std::uint32_t kMlucTextOffset = 8;    // within a record
// 255 code units come from at most two bytes each.
constexpr std::size_t kDescriptionBytes = 2 * (kDescriptionUnits - 1);

char16_t description_buffer[kDescriptionUnits];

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
    // A profile that is there but cannot be held fails the work that needs it,
    // as any allocation does: a document is never written without it.
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
    if (!block) throw std::bad_alloc();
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

int icc_components(const unsigned char* profile) {
    if (!profile) return 0;
    const std::uint32_t space = plat::read_be32(profile + kColourSpaceOffset);
    if (space == signature("CMYK")) return 4;
    if (space == signature("GRAY")) return 1;
    if (space == signature("RGB ")) return 3;
    return 0;
}

std::uint32_t icc_size(const unsigned char* profile) { return profile ? plat::read_be32(profile) : 0; }

namespace {

// The version 2 textDescriptionType: ASCII text (read in the ANSI code page) from
// byte 12 of the tag to its zero byte.
const char16_t* text_description(const unsigned char* profile, std::uint64_t size, std::uint64_t tag) {
    const std::uint64_t text = tag + kDescriptionTextOffset;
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
    description_buffer[kept] = 0;
    return description_buffer;
}

// The version 4 multiLocalizedUnicodeType: the English record's UTF-16BE text,
// else the first record's. Null when the tag holds no record, or its records or
// the chosen text reach past the profile.
const char16_t* localized_description(const unsigned char* profile, std::uint64_t size, std::uint64_t tag) {
    if (tag + kMlucRecordsOffset > size) return nullptr;
    const std::uint64_t count = plat::read_be32(profile + tag + kMlucCountOffset);
    const std::uint64_t record_size = plat::read_be32(profile + tag + kMlucRecordSizeOffset);
    if (count == 0 || record_size < kMlucRecordSize) return nullptr;
    const std::uint64_t records = tag + kMlucRecordsOffset;
    if (records + count * record_size > size) return nullptr;
    std::uint64_t chosen = records;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t record = records + i * record_size;
        if (profile[record] == 'e' && profile[record + 1] == 'n') {
            chosen = record;
            break;
        }
    }
    const std::uint64_t length = plat::read_be32(profile + chosen + kMlucLengthOffset);
    const std::uint64_t text = tag + plat::read_be32(profile + chosen + kMlucTextOffset);
    if (text + length > size) return nullptr;
    // At most 255 units, ending early at a zero unit, and never half a surrogate pair.
    std::size_t units = 0;
    for (std::uint64_t k = 0; 2 * k + 1 < length && units < kDescriptionUnits - 1; ++k) {
        const char16_t unit = plat::read_be16(profile + text + 2 * k);
        if (unit == 0) break;
        description_buffer[units++] = unit;
    }
    if (units == kDescriptionUnits - 1 && description_buffer[units - 1] >= 0xD800 &&
        description_buffer[units - 1] <= 0xDBFF)
        --units;
    description_buffer[units] = 0;
    return description_buffer;
}

}  // namespace

const char16_t* icc_description(const unsigned char* profile) {
    if (!profile) return nullptr;
    const std::uint64_t size = icc_size(profile);
    const std::uint32_t tag_count = plat::read_be32(profile + kTagCountOffset);
    for (std::uint64_t i = 0; i < tag_count; ++i) {
        const std::uint64_t entry = kIccHeaderSize + i * kTagEntrySize;
        if (entry + kTagEntrySize > size) return nullptr;
        if (plat::read_be32(profile + entry) != signature("desc")) continue;
        const std::uint64_t tag = plat::read_be32(profile + entry + 4);
        if (tag + kTypeSignatureSize <= size && plat::read_be32(profile + tag) == signature("mluc"))
            return localized_description(profile, size, tag);
        return text_description(profile, size, tag);
    }
    return nullptr;
}

void icc_free(IccProfile profile) { std::free(profile); }

IccProfile icc_load_beside(const char16_t* program, const char16_t* relative) {
    char16_t path[plat::kPathCapacity];
    return plat::path_beside(program, relative, path) ? icc_load_file(path) : nullptr;
}
