// ICC profiles held whole in one heap block, exactly the profile file's bytes.
// A null IccProfile means no profile. The block is released with std::free.
// A non-null profile always holds at least icc_size() bytes, and icc_size() >= 132.
#pragma once

#include <cstdint>

using IccProfile = unsigned char*;

constexpr std::uint32_t kIccHeaderSize = 132;  // header and tag count

IccProfile icc_load_file(const char16_t* path);
int icc_components(const unsigned char* profile);
std::uint32_t icc_size(const unsigned char* profile);
// The description in a process-wide buffer that the next call overwrites, or null.
const char16_t* icc_description(const unsigned char* profile);
void icc_free(IccProfile profile);
