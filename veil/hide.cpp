#include "hide.h"

#include <cstdio>

#include "mask_geometry.h"
#include "mask_image.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"

namespace {

constexpr double kPageSide = 15.0 / 2.54 * 72.0;  // 15 cm in points

// The mask stretched over the whole page, then CONFIDENTIAL in red outlines
// running up at 45 degrees from near the lower left corner.
constexpr const char kContentFormat[] =
    "q %.2f 0 0 %.2f 0 0 cm /Im0 Do Q\r"
    "BT /F0 64 Tf 1 0 0 RG 1.5 w 1 Tr 0.707 0.707 -0.707 0.707 60 30 Tm (CONFIDENTIAL) Tj ET";
constexpr std::size_t kContentBuffer = 256;

// The size is looked at before the document is begun, so that a file that
// cannot become a mask leaves whatever is at the output path untouched.
bool can_become_mask(const char16_t* hidden_path) {
    plat::File file;
    MaskGeometry mask;
    if (!plat::file_open(file, hidden_path, plat::OpenMode::read_existing)) return false;
    if (mask_geometry(plat::file_size(file), &mask)) return true;
    plat::note_reason(plat::Reason::empty_or_too_large);
    return false;
}

}  // namespace

int hide_file(const char16_t* hidden_path, const char16_t* output_path, const char16_t* name) {
    if (!can_become_mask(hidden_path)) return 0;

    PageEntry page;
    if (!make_page(&page, kPageSide, kPageSide, name)) return 0;
    PdfDocumentSpec spec = one_page_document(hidden_path, output_path, &page, nullptr, FONT_HELVETICA, 1);
    spec.holds = DocumentHolds::hidden_file;
    if (!pdf_begin_document(&spec)) return 0;

    char content[kContentBuffer];
    const int length = std::snprintf(content, sizeof content, kContentFormat, page.width, page.height);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof content) pdf_writer.ok = 0;
    else pdf_write_stream_object("<< /Length %ld >>", content, length);
    write_mask_image(hidden_path);
    return pdf_end_document();
}
