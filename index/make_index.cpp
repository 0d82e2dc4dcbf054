#include "make_index.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "pdfwriter/jpeg_header.h"
#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/limits.h"
#include "pdfwriter/page_order.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "platform/path.h"
#include "platform/platform.h"

namespace {

bool has_jpeg_extension(const char16_t* name) {
    plat::PathParts parts;
    if (!plat::path_split(name, &parts)) return false;
    return is_jpeg_extension(parts.ext);
}

// The colour photographs of the current directory, at most kMaxPhotos, in the
// order the directory gives them.
std::vector<PageEntry> collect_photos() {
    std::vector<PageEntry> images;
    plat::DirListing listing;
    if (!plat::dir_open(listing, u".", u"*.jp*g")) return images;
    char16_t name[kPageNameUnits];
    while (images.size() < static_cast<std::size_t>(kMaxPhotos) && plat::dir_next(listing, name, kPageNameUnits)) {
        if (!has_jpeg_extension(name)) continue;
        JpegInfo info;
        if (!jpeg_read_info(name, &info, nullptr) || info.components != 3) continue;
        // A frame of no width or height has no shape to draw.
        if (!(info.page_width > 0 && info.page_height > 0) || !std::isfinite(info.page_width) ||
            !std::isfinite(info.page_height))
            continue;
        PageEntry entry{};
        entry.width = info.page_width;
        entry.height = info.page_height;
        plat::wide_copy(entry.name, kPageNameUnits, name);
        images.push_back(entry);
    }
    return images;
}

}  // namespace

int make_index(const char16_t* title, const char16_t* output_name, const char16_t* folder,
               const unsigned char* profile) {
    // Everything below uses bare names; a folder that cannot be entered must not
    // leave them to resolve anywhere else.
    if (!plat::dir_change(folder)) return 0;

    std::vector<PageEntry> images = collect_photos();
    if (images.empty()) return 0;
    std::qsort(images.data(), images.size(), sizeof(PageEntry), compare_entry_names);
    const int count = static_cast<int>(images.size());

    PageEntry sheet{};
    sheet.width = kSheetWidth;
    sheet.height = kSheetHeight;
    plat::wide_copy(sheet.name, kPageNameUnits, title);
    const SheetGrid grid = sheet_grid(sheet.width, sheet.height, count);

    PdfDocumentSpec spec;
    spec.source_path = nullptr;
    spec.output_path = output_name;
    spec.title = title;
    spec.subject = icc_description(profile);
    spec.profile = profile;
    spec.font_flags = FONT_GOTHIC;
    spec.page_count = grid.pages;
    spec.image_count = count;
    spec.shared_page = 1;
    spec.pages = &sheet;
    if (!pdf_begin_document(&spec)) return 0;

    for (int page = 0; page < grid.pages; ++page) {
        const std::string content = sheet_page_content(grid, images.data(), count, page * grid.per_page);
        pdf_write_stream_object("<< /Length %ld >>", content.data(), static_cast<long>(content.size()));
    }
    for (const PageEntry& image : images) pdf_write_jpeg_image(image.name, 0, 1);
    return pdf_end_document();
}
