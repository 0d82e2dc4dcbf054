#include "icc_fixture.h"

namespace {

constexpr std::size_t kTagCountOffset = 128;
constexpr std::size_t kTagTableOffset = 132;
constexpr std::size_t kTagEntrySize = 12;
constexpr std::size_t kVersionOffset = 8;
constexpr std::uint32_t kMlucHeaderSize = 16;

void append_be16(std::string& bytes, char16_t unit) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
}

std::uint32_t be32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

}  // namespace

void put_be32(std::string& bytes, std::size_t at, std::uint32_t value) {
    if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

std::string mluc_tag(const std::vector<MlucRecord>& records, std::uint32_t record_size) {
    std::string tag = "mluc";
    put_be32(tag, 4, 0);
    put_be32(tag, 8, static_cast<std::uint32_t>(records.size()));
    put_be32(tag, 12, record_size);
    std::uint32_t text_at = kMlucHeaderSize + static_cast<std::uint32_t>(records.size()) * record_size;
    std::string texts;
    for (const MlucRecord& r : records) {
        const std::size_t at = tag.size();
        tag += r.language.substr(0, 2);
        tag += r.country.substr(0, 2);
        put_be32(tag, at + 4, static_cast<std::uint32_t>(2 * r.text.size()));
        put_be32(tag, at + 8, text_at + static_cast<std::uint32_t>(texts.size()));
        tag.resize(at + record_size, '\0');
        for (char16_t unit : r.text) append_be16(texts, unit);
    }
    return tag + texts;
}

std::string with_v4_description(std::string profile, const std::string& tag_data) {
    const std::uint32_t count = be32(profile, kTagCountOffset);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = kTagTableOffset + i * kTagEntrySize;
        if (profile.compare(entry, 4, "desc") != 0) continue;
        profile.resize((profile.size() + 3) / 4 * 4, '\0');
        put_be32(profile, entry + 4, static_cast<std::uint32_t>(profile.size()));
        put_be32(profile, entry + 8, static_cast<std::uint32_t>(tag_data.size()));
        profile += tag_data;
        put_be32(profile, 0, static_cast<std::uint32_t>(profile.size()));
        profile[kVersionOffset] = 4;
        return profile;
    }
    return std::string();
}
