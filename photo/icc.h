// ICC profiles held whole in one heap block, exactly the profile file's bytes.
// A null IccProfile means no profile. The block is released with std::free.
// A non-null profile always holds at least icc_size() bytes, and icc_size() >= 132.
#pragma once

#include <cstdint>

using IccProfile = unsigned char*;

constexpr std::uint32_t kIccHeaderSize = 132;  // header and tag count

// Null for a file that is missing, unreadable or no profile; one that cannot be
// held for want of memory throws std::bad_alloc, as an allocation does.
IccProfile icc_load_file(const char16_t* path);
int icc_components(const unsigned char* profile);
std::uint32_t icc_size(const unsigned char* profile);
// The description in a process-wide buffer that the next call overwrites, or null.
const char16_t* icc_description(const unsigned char* profile);
void icc_free(IccProfile profile);

// A data profile in the program's own folder (`relative` like "data\sRGB.icc"),
// or null when it is missing or no profile.
IccProfile icc_load_beside(const char16_t* program, const char16_t* relative);

// Owns one profile for a scope, so that every path releases it.
class OwnedProfile {
public:
    OwnedProfile() = default;
    explicit OwnedProfile(IccProfile profile) : profile_(profile) {}
    ~OwnedProfile() { icc_free(profile_); }
    OwnedProfile(const OwnedProfile&) = delete;
    OwnedProfile& operator=(const OwnedProfile&) = delete;

    const unsigned char* get() const { return profile_; }
    IccProfile* out() { return &profile_; }  // for calls that hand a profile out
    void reset(IccProfile profile = nullptr) {
        icc_free(profile_);
        profile_ = profile;
    }

private:
    IccProfile profile_ = nullptr;
};
