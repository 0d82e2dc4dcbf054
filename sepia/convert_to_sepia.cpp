#include "convert_to_sepia.h"

#include <cstdio>

#include "pdfwriter/image_placement.h"
#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/page_size.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "photo/icc.h"
#include "photo/jpeg_header.h"
#include "platform/path.h"
#include "platform/reasons.h"

namespace {

constexpr std::size_t kContentBuffer = 256;
constexpr int kColourComponents = 3;

// White over the whole page, then the photograph (/Im1) scaled to it, upright;
// its soft mask goes with it. Returns the length, or -1 when the text does not
// fit `capacity`.
long sepia_content(double page_width, double page_height, int orientation, char* out, std::size_t capacity) {
    const int n = std::snprintf(out, capacity, "1 1 1 rg 0 0 %.2f %.2f re f ", page_width, page_height);
    if (n < 0 || static_cast<std::size_t>(n) >= capacity) return -1;
    const long photo = format_page_photo(out + n, capacity - static_cast<std::size_t>(n), 1, orientation, page_width,
                                         page_height);
    return photo < 0 ? -1 : n + photo;
}

}  // namespace

int convert_to_sepia(const char16_t* mask_path, const char16_t* title, const char16_t* photo_path,
                     const unsigned char* profile, const char16_t* output_path) {
    // The image writer takes only these names: refused before a document is begun.
    if (!has_jpeg_extension(photo_path)) {
        plat::note_reason(plat::Reason::not_jpeg);
        return 0;
    }
    JpegInfo info;
    if (!jpeg_read_info(photo_path, &info, nullptr)) return 0;
    if (info.components != kColourComponents) {
        plat::note_reason(plat::Reason::not_colour);
        return 0;
    }
    // A frame without lines or columns has no picture to place: an image of
    // zero size is not a valid image object.
    if (info.width <= 0 || info.height <= 0) {
        plat::note_reason(plat::Reason::jpeg_not_carried);
        return 0;
    }
    // The vignette is the data folder's mask: without it no page can be made.
    JpegInfo mask;
    if (!jpeg_read_info(mask_path, &mask, nullptr)) {
        plat::clear_reason();
        plat::note_reason(plat::Reason::no_mask);
        return 0;
    }

    double page_width = 0, page_height = 0;
    photo_page_size(info, &page_width, &page_height);
    char content[kContentBuffer];
    long length = sepia_content(page_width, page_height, info.orientation, content, sizeof content);
    if (length < 0) return 0;

    PageEntry page;
    if (!make_page(&page, page_width, page_height, title)) return 0;
    PdfDocumentSpec spec = one_page_document(photo_path, output_path, &page, profile, 0, 2);
    if (!pdf_begin_document(&spec)) return 0;

    pdf_write_stream_object("<< /Length %ld >>", content, length);
    // The mask first: it is /Im0, and the photograph finds it one object back.
    pdf_write_jpeg_image(mask_path, 0, 0, kDeviceColour);  // a soft mask is always DeviceGray
    pdf_write_jpeg_image(photo_path, -1, 0);
    return pdf_end_document();
}
