// Version 4 profile descriptions built byte by byte: the multiLocalizedUnicode
// ('mluc') tag data, and a real profile given such a description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MlucRecord {
    std::string language;  // two letters, "en"
    std::string country;   // two letters, or two zero bytes
    std::u16string text;
};

// The tag data: 'mluc', reserved, record count and size, the records, then every
// text in UTF-16BE. `record_size` above 12 pads each record with zeros.
std::string mluc_tag(const std::vector<MlucRecord>& records, std::uint32_t record_size = 12);

// `profile` with its first 'desc' tag pointed at `tag_data` appended at its end
// (on a four-byte boundary), the size field updated and the version set to 4.
// Empty when the profile has no 'desc' tag.
std::string with_v4_description(std::string profile, const std::string& tag_data);

void put_be32(std::string& bytes, std::size_t at, std::uint32_t value);
