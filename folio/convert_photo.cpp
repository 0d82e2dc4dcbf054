#include "convert_photo.h"

#include "pdfwriter/image_placement.h"
#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/limits.h"
#include "pdfwriter/page_size.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "photo/icc.h"
#include "photo/jpeg_header.h"
#include "platform/path.h"
#include "platform/reasons.h"

namespace {

constexpr std::size_t kContentBuffer = 256;

}  // namespace

int convert_photo(const char16_t* output_path, const char16_t* photo_path, const char16_t* title,
                  const ProfileSlots& slots) {
    JpegInfo info;
    // The photograph's own profile belongs to this conversion and goes on every path.
    OwnedProfile embedded;
    // A photograph without a size cannot make a page; refuse it before any output exists.
    if (!jpeg_read_info(photo_path, &info, embedded.out())) return 0;
    if (info.width == 0 || info.height == 0) {
        plat::note_reason(plat::Reason::jpeg_not_carried);  // no picture to place
        return 0;
    }

    const unsigned char* profile = embedded.get() != nullptr ? embedded.get() : slots_match(slots, info.components);

    double page_width = 0, page_height = 0;
    photo_page_size(info, &page_width, &page_height);
    PageEntry page;
    if (!make_page(&page, page_width, page_height, title)) return 0;
    PdfDocumentSpec spec = one_page_document(photo_path, output_path, &page, profile, 0, 1);
    if (!pdf_begin_document(&spec)) return 0;
    embedded.reset();  // the document holds its copy now

    char content[kContentBuffer];
    const long length = format_page_photo(content, sizeof content, 0, info.orientation, page.width, page.height);
    if (length < 0) pdf_writer.ok = 0;
    pdf_write_stream_object("<< /Length %ld >>", content, length);
    pdf_write_jpeg_image(photo_path, 0, 0);  // a failure shows in the ok flag
    return pdf_end_document();
}
