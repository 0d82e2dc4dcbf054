// The photographs of a folder, as combine's pages and index's thumbnails take them.
#pragma once

#include <string>
#include <vector>

#include "photo_profiles.h"
#include "platform/reasons.h"
#include "skeleton.h"

// What the collector learned of a photo from its header, kept beside its page
// entry so that nobody reads the header again for it.
struct PhotoFacts {
    int components = 0;  // 1 grey, 3 colour, 4 CMYK
    int width = 0;       // stored pixels
    int height = 0;
    int orientation = 1;  // Exif, 1 (upright as stored) to 8
    ProfileKey profile;   // its own usable profile; size 0 when it has none
};

// A file named like a photo that is there but cannot be taken, with the reason.
struct LeftOutPhoto {
    std::u16string name;
    plat::Reason reason;
};

// What `left_out` (may be null) receives, for the program to report: each
// file named like a photo that is there but cannot be taken (no rights,
// another program writing it, or a JPEG whose picture PDF cannot carry), and
// whether photos beyond the first `capacity` were left out. A file of such a
// name that is no JPEG at all, a FIFO or a folder is no photo and goes unsaid.
struct FolderLeftOut {
    std::vector<LeftOutPhoto> photos;  // in name order
    bool beyond_capacity = false;
};

// Puts the photos left out in name order, in which they are reported.
void sort_left_out(FolderLeftOut* left_out);

// Fills `table` with the photographs of the current directory: regular files
// named *.jpg or *.jpeg (any case) whose header reads as one (grey), three
// (colour) or four (CMYK) components and a page of finite, nonzero size. The
// first `capacity` of them in name order (compare_entry_names), sorted in that
// order, whatever order the folder lists them in; `facts` (may be null) gets
// what each one's header said, in the same order. Returns how many, or -1
// when the folder cannot be listed.
int collect_folder_photos(PageEntry* table, PhotoFacts* facts, int capacity, FolderLeftOut* left_out);

// Hands each photo of `left_out` to `report` (which shows it) with its reason
// noted; the reason noted before, the folder's own, is noted again after.
template <class Report>
void report_left_out(const FolderLeftOut& left_out, Report report) {
    const plat::Reason folder_reason = plat::noted_reason();
    for (const LeftOutPhoto& photo : left_out.photos) {
        plat::clear_reason();
        plat::note_reason(photo.reason);
        report(photo.name);
    }
    plat::clear_reason();
    plat::note_reason(folder_reason);
}
