#include "photo_folder.h"

#include <algorithm>
#include <cmath>

#include "page_order.h"
#include "page_size.h"
#include "photo/jpeg_header.h"
#include "platform/platform.h"

namespace {

struct Candidate {
    PageEntry entry;
    PhotoFacts facts;
};

bool name_before(const Candidate& a, const Candidate& b) { return compare_entry_names(&a.entry, &b.entry) < 0; }

bool takeable_components(int components) { return components == 1 || components == 3 || components == 4; }

// A regular file that could not be opened for reading: it is there, but no
// rights or another program's lock keep it from us.
bool unopenable(const char16_t* name) {
    plat::File file;
    if (plat::file_open(file, name, plat::OpenMode::read_existing)) return false;
    return plat::file_attributes(name) == plat::attr_exists;
}

enum class Verdict { photo, no_photo, left_out };

// A photograph that can become a page: readable, grey, colour or CMYK, with a
// finite size. Its embedded profile is read only to be known again later.
Verdict read_photo(Candidate* c, plat::Reason* reason) {
    if (!has_jpeg_extension(c->entry.name)) return Verdict::no_photo;  // x.jpgg matches the pattern only
    JpegInfo info;
    OwnedProfile profile;
    plat::clear_reason();
    if (!jpeg_read_info(c->entry.name, &info, profile.out())) {
        if (unopenable(c->entry.name)) {
            *reason = plat::Reason::unreadable;
            return Verdict::left_out;
        }
        // A JPEG in a coding PDF readers need not draw is a photo left out;
        // anything else of such a name is no photo.
        if (plat::noted_reason() == plat::Reason::jpeg_not_carried) {
            *reason = plat::Reason::jpeg_not_carried;
            return Verdict::left_out;
        }
        return Verdict::no_photo;
    }
    double page_width = 0, page_height = 0;
    photo_page_size(info, &page_width, &page_height);
    if (!takeable_components(info.components) || info.width <= 0 || info.height <= 0 ||
        !(page_width > 0 && page_height > 0) || !std::isfinite(page_width) || !std::isfinite(page_height)) {
        *reason = plat::Reason::jpeg_not_carried;
        return Verdict::left_out;
    }
    c->entry.width = page_width;
    c->entry.height = page_height;
    c->facts.components = info.components;
    c->facts.width = info.width;
    c->facts.height = info.height;
    c->facts.orientation = info.orientation;
    c->facts.profile = icc_components(profile.get()) == info.components ? profile_key(profile.get()) : ProfileKey{};
    return Verdict::photo;
}

}  // namespace

void sort_left_out(FolderLeftOut* left_out) {
    std::sort(left_out->photos.begin(), left_out->photos.end(),
              [](const LeftOutPhoto& a, const LeftOutPhoto& b) { return a.name < b.name; });
}

int collect_folder_photos(PageEntry* table, PhotoFacts* facts, int capacity, FolderLeftOut* left_out) {
    plat::DirListing listing;
    if (capacity <= 0) return -1;
    if (!plat::dir_open(listing, u".", u"*.jp*g")) {
        plat::note_reason(plat::Reason::no_photos);  // not even a name to look at
        return -1;
    }
    // A max-heap of the photos kept so far: once it is full, a name after its
    // largest is passed over without opening the file, and one before it takes
    // the largest one's place. The heap never holds more than `capacity`.
    std::vector<Candidate> kept;
    kept.reserve(static_cast<std::size_t>(capacity));
    Candidate candidate{};
    plat::Reason reason = plat::Reason::none;
    while (plat::dir_next(listing, candidate.entry.name, kPageNameUnits)) {
        const bool full = static_cast<int>(kept.size()) == capacity;
        if (full && !name_before(candidate, kept.front())) {
            // Passed over unread, unless it is the first that tells whether a photo was left out.
            if (left_out && !left_out->beyond_capacity && read_photo(&candidate, &reason) == Verdict::photo)
                left_out->beyond_capacity = true;
            continue;
        }
        const Verdict verdict = read_photo(&candidate, &reason);
        if (verdict != Verdict::photo) {
            if (left_out && verdict == Verdict::left_out) left_out->photos.push_back({candidate.entry.name, reason});
            continue;
        }
        if (full) {
            if (left_out) left_out->beyond_capacity = true;  // the last by name makes room
            std::pop_heap(kept.begin(), kept.end(), name_before);
            kept.pop_back();
        }
        kept.push_back(candidate);
        std::push_heap(kept.begin(), kept.end(), name_before);
    }
    std::sort_heap(kept.begin(), kept.end(), name_before);
    const int count = static_cast<int>(kept.size());
    for (int i = 0; i < count; ++i) {
        table[i] = kept[static_cast<std::size_t>(i)].entry;
        if (facts) facts[i] = kept[static_cast<std::size_t>(i)].facts;
    }
    if (left_out) sort_left_out(left_out);
    // The files passed over are no failure of the folder: what they noted goes.
    plat::clear_reason();
    if (count == 0) plat::note_reason(plat::Reason::no_photos);
    return count;
}
