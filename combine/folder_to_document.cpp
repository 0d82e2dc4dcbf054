/*
 * Writes one PDF of the photographs in a folder. It makes the folder current, fills the file-level
 * tables with the photos it finds, plans their colour profiles, and then writes in a fixed order:
 * the header from the spec, a content stream for each page, an image for each photo, the planned
 * profiles, and the end. The same index i ties a page to its photo, image and profile throughout.
 */
#include "folder_to_document.h"

#include <cstdio>

#include "pdfwriter/image_placement.h"
#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/limits.h"
#include "pdfwriter/photo_folder.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "photo/exif.h"
#include "photo/jpeg_header.h"
#include "platform/path.h"
#include "platform/platform.h"

namespace {

// Room for one page's drawing instructions; a negative length from format_page_photo marks the
// whole document as failed.
constexpr std::size_t kContentBuffer = 256;

// Reused for every folder: nothing is allocated per photograph.
PageEntry page_table[kMaxPhotos];
// Filled alongside page_table by collect_folder_photos: entry i in each describes the same photo.
PhotoFacts photo_facts[kMaxPhotos];

}  // namespace

int folder_to_document(const char16_t* title, const char16_t* output_path, const char16_t* folder,
                       const DataProfiles& profiles, FolderLeftOut* left_out) {
    // Listing any other folder instead would put the wrong photographs in.
    if (!plat::dir_change(folder)) return 0;
    const int count = collect_folder_photos(page_table, photo_facts, kMaxPhotos, left_out);
    // An empty or unreadable folder gives no document at all.
    if (count <= 0) return 0;
    // Planned before pdf_begin_document, since the header needs the count of extra profile
    // streams.
    const ProfilePlan plan = plan_photo_profiles(photo_facts, count, profiles);
    const unsigned char* profile = profiles.rgb;

    PdfDocumentSpec spec;
    spec.source_path = nullptr;  // the creation date is the time of writing
    spec.output_path = output_path;
    spec.title = title;
    spec.subject = profile ? icc_description(profile) : nullptr;
    spec.profile = profile;
    spec.font_flags = 0;
    spec.page_count = count;
    spec.image_count = count;
    spec.shared_page = 0;
    spec.holds = DocumentHolds::photos;
    spec.pages = page_table;
    spec.extra_profile_count = static_cast<int>(plan.streams.size());
    if (!pdf_begin_document(&spec)) return 0;

    // Every page stream is written before any image, both in page_table order.
    for (int i = 0; i < count; ++i) {
        char content[kContentBuffer];
        const long length = format_page_photo(content, sizeof content, i, photo_facts[i].orientation,
                                              page_table[i].width, page_table[i].height);
        if (length < 0) pdf_writer.ok = 0;  // cannot happen for real sizes
        pdf_write_stream_object("<< /Length %ld >>", content, length);
    }
    for (int i = 0; i < count; ++i) pdf_write_jpeg_image(page_table[i].name, 0, 0, photo_profile_object(plan, i));
    // Last, after every image, because each image already refers to its planned profile object.
    write_planned_profiles(plan, page_table);
    return pdf_end_document();
}
