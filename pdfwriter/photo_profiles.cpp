/*
 * Decides which ICC stream each photo's image names, and writes those streams as the document's
 * last objects. plan_photo_profiles keys each profile by size and hash, so that matching profiles
 * share one stream. photo_profile_object turns a stream's place in the plan into an object number.
 * write_planned_profiles writes the streams in that same order, reading a photo's own profile
 * again from its file.
 */
#include "photo_profiles.h"

#include "jpeg_image.h"
#include "photo/icc.h"
#include "photo/jpeg_header.h"
#include "photo_folder.h"
#include "platform/reasons.h"
#include "skeleton.h"
#include "writer.h"

namespace {

// These are the 64-bit FNV-1a offset basis and prime: profile_key xors in each byte, then
// multiplies.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// The data profile for grey (1) or CMYK (4) photos without one of their own,
// or null when the data folder has none of that colour space.
const unsigned char* data_profile_for(const DataProfiles& data, int components) {
    const unsigned char* profile = components == 1 ? data.gray : data.cmyk;
    return icc_components(profile) == components ? profile : nullptr;
}

// A linear search by key: a profile already planned returns its index, so duplicates share one
// stream. A new profile is appended, keeping the first photo that had it as the file to read it
// from.
int stream_for(ProfilePlan& plan, const ProfileKey& key, int photo, const unsigned char* data) {
    for (std::size_t s = 0; s < plan.streams.size(); ++s)
        if (plan.streams[s].key == key) return static_cast<int>(s);
    plan.streams.push_back({key, photo, data});
    return static_cast<int>(plan.streams.size()) - 1;
}

}  // namespace

ProfileKey profile_key(const unsigned char* profile) {
    ProfileKey key;
    if (profile == nullptr) return key;
    key.size = icc_size(profile);
    key.hash = kFnvOffset;
    for (std::uint32_t i = 0; i < key.size; ++i) key.hash = (key.hash ^ profile[i]) * kFnvPrime;
    return key;
}

ProfilePlan plan_photo_profiles(const PhotoFacts* facts, int count, const DataProfiles& data) {
    ProfilePlan plan;
    const ProfileKey page = profile_key(data.rgb);
    const unsigned char* const gray = data_profile_for(data, 1);
    const unsigned char* const cmyk = data_profile_for(data, 4);
    const ProfileKey gray_key = profile_key(gray), cmyk_key = profile_key(cmyk);
    plan.stream_of.assign(static_cast<std::size_t>(count > 0 ? count : 0), -1);
    for (int i = 0; i < count; ++i) {
        const PhotoFacts& photo = facts[i];
        int& stream = plan.stream_of[static_cast<std::size_t>(i)];
        // Its own profile, else the data folder's of its colour space; the
        // page's stands in the document already (colour photos fall back on it).
        if (photo.profile.size != 0) {
            // An own profile equal to the page's keeps -1, since the page tree's default colour
            // space already names it.
            if (!(photo.profile == page)) stream = stream_for(plan, photo.profile, i, nullptr);
        } else if (photo.components == 1 && gray) {
            stream = stream_for(plan, gray_key, -1, gray);
        } else if (photo.components == 4 && cmyk) {
            stream = stream_for(plan, cmyk_key, -1, cmyk);
        }
    }
    return plan;
}

int photo_profile_object(const ProfilePlan& plan, int photo) {
    const int stream = plan.stream_of.at(static_cast<std::size_t>(photo));
    // Stream s becomes object first_trailing_object + s, so stream 0 is the first trailing object.
    // This holds only because write_planned_profiles writes the streams in vector order there;
    // at() throws for a photo outside the plan.
    return stream < 0 ? kPageProfile : pdf_writer.first_trailing_object + stream;
}

void write_planned_profiles(const ProfilePlan& plan, const PageEntry* photos) {
    for (const ProfilePlan::Stream& stream : plan.streams) {
        if (!pdf_writer.ok) return;
        // Data profiles are written from the memory they were planned with; a photo's own profile
        // was never kept, so it is read again below.
        if (stream.photo < 0) {
            pdf_write_profile_stream(stream.data);
            continue;
        }
        JpegInfo info;
        OwnedProfile profile;
        if (!jpeg_read_info(photos[stream.photo].name, &info, profile.out()) ||
            !(profile_key(profile.get()) == stream.key)) {
            plat::note_reason(plat::Reason::unreadable);  // changed since its header was read
            pdf_writer.ok = 0;
            return;
        }
        pdf_write_profile_stream(profile.get());
    }
}
