#include "folder_to_document.h"

#include <cstdio>
#include <cstdlib>

#include "pdfwriter/jpeg_header.h"
#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/limits.h"
#include "pdfwriter/page_order.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "platform/path.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t kContentBuffer = 256;

// Reused for every folder: nothing is allocated per photograph.
PageEntry page_table[kMaxPhotos];

bool has_jpeg_extension(const char16_t* name) {
    plat::PathParts parts;
    return plat::path_split(name, &parts) && is_jpeg_extension(parts.ext);
}

// Fills the page table from the current directory; returns the number accepted.
int list_photographs() {
    plat::DirListing listing;
    if (!plat::dir_open(listing, u".", u"*.jp*g")) return 0;
    int count = 0;
    char16_t name[kPageNameUnits];
    while (count < kMaxPhotos && plat::dir_next(listing, name, kPageNameUnits)) {
        if (!has_jpeg_extension(name)) continue;  // x.jpgg matches the pattern only
        JpegInfo info;
        if (!jpeg_read_info(name, &info, nullptr) || info.components != 3) continue;
        PageEntry& entry = page_table[count++];
        entry.width = info.page_width;
        entry.height = info.page_height;
        plat::wide_copy(entry.name, kPageNameUnits, name);
    }
    return count;
}

}  // namespace

int folder_to_document(const char16_t* title, const char16_t* output_path, const char16_t* folder,
                       const unsigned char* profile) {
    // Listing any other folder instead would put the wrong photographs in.
    if (!plat::dir_change(folder)) return 0;
    int count = list_photographs();
    if (count == 0) return 0;
    std::qsort(page_table, static_cast<std::size_t>(count), sizeof(PageEntry), compare_entry_names);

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
    spec.pages = page_table;
    if (!pdf_begin_document(&spec)) return 0;

    for (int i = 0; i < count; ++i) {
        char content[kContentBuffer];
        int length = std::snprintf(content, sizeof content, "q %.2f 0 0 %.2f 0 0 cm /Im%d Do Q", page_table[i].width,
                                   page_table[i].height, i);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof content) length = 0;  // cannot happen for real sizes
        pdf_write_stream_object("<< /Length %ld >>", content, length);
    }
    for (int i = 0; i < count; ++i) pdf_write_jpeg_image(page_table[i].name, 0, 0);
    return pdf_end_document();
}
