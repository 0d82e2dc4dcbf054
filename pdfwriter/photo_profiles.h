// The colour profiles of a document of many photographs (combine's pages,
// index's thumbnails): each photo names its own embedded profile, else the data
// profile of its colour space; identical profiles are stored once, after
// everything else the document holds, so that they renumber nothing.
#pragma once

#include <cstdint>
#include <vector>

struct PageEntry;
struct PhotoFacts;

// A profile known by its size and a hash of its bytes: enough to tell a
// folder's profiles apart without holding them (each may take megabytes).
struct ProfileKey {
    std::uint32_t size = 0;  // 0: no profile
    std::uint64_t hash = 0;
};
inline bool operator==(const ProfileKey& a, const ProfileKey& b) { return a.size == b.size && a.hash == b.hash; }
// The key of `profile`'s icc_size bytes; no profile for null.
ProfileKey profile_key(const unsigned char* profile);

// The data folder's profiles, for photos without one of their own; any may be
// null. `rgb` is also the page's profile (the document's default colour space).
struct DataProfiles {
    const unsigned char* gray = nullptr;
    const unsigned char* rgb = nullptr;
    const unsigned char* cmyk = nullptr;
};

// Which ICC stream each photo names, and the streams to write at the end.
struct ProfilePlan {
    struct Stream {
        ProfileKey key;
        int photo;                  // read again from this photo's file; or -1:
        const unsigned char* data;  // a data profile
    };
    std::vector<Stream> streams;
    std::vector<int> stream_of;  // per photo: its stream, or -1 for the page's profile
};

ProfilePlan plan_photo_profiles(const PhotoFacts* facts, int count, const DataProfiles& data);

// Once the document is begun with extra_profile_count = streams.size(): the
// colour space photo `photo`'s image names (for pdf_write_jpeg_image/bytes).
int photo_profile_object(const ProfilePlan& plan, int photo);

// Writes the planned streams in order, as the document's last objects. A photo
// whose profile is no longer the one planned fails the document.
void write_planned_profiles(const ProfilePlan& plan, const PageEntry* photos);
