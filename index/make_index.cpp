#include "make_index.h"

#include <string>
#include <vector>

#include "contact_sheet.h"
#include "pdfwriter/exif.h"
#include "pdfwriter/jpeg_header.h"
#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/limits.h"
#include "pdfwriter/photo_folder.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "platform/path.h"
#include "platform/platform.h"

int make_index(const char16_t* title, const char16_t* output_name, const char16_t* folder,
               const unsigned char* profile) {
    // Everything below uses bare names; a folder that cannot be entered must not
    // leave them to resolve anywhere else.
    if (!plat::dir_change(folder)) return 0;

    std::vector<PageEntry> images(static_cast<std::size_t>(kMaxPhotos));
    const int count = collect_folder_photos(images.data(), kMaxPhotos);
    if (count <= 0) return 0;
    images.resize(static_cast<std::size_t>(count));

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

    // Each photo's way up, read again: the table holds only names and sizes.
    std::vector<int> orientations(images.size(), kOrientationUpright);
    for (std::size_t i = 0; i < images.size(); ++i) {
        JpegInfo info{};
        if (jpeg_read_info(images[i].name, &info, nullptr)) orientations[i] = info.orientation;
    }
    for (int page = 0; page < grid.pages; ++page) {
        const std::string content =
            sheet_page_content(grid, images.data(), orientations.data(), count, page * grid.per_page);
        pdf_write_stream_object("<< /Length %ld >>", content.data(), static_cast<long>(content.size()));
    }
    for (const PageEntry& image : images) pdf_write_jpeg_image(image.name, 0, 1);
    return pdf_end_document();
}
