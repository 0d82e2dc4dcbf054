#include "make_sheet.h"

#include "pdfwriter/image_placement.h"
#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "photo/icc.h"
#include "photo/jpeg_header.h"
#include "platform/path.h"
#include "platform/reasons.h"
#include "sheet_layout.h"

namespace {

const unsigned char* choose_profile(const unsigned char* embedded, int components, const unsigned char* rgb_default,
                                    const unsigned char* gray_default) {
    if (embedded) return embedded;
    if (rgb_default && icc_components(rgb_default) == components) return rgb_default;
    if (gray_default && icc_components(gray_default) == components) return gray_default;
    return nullptr;
}

}  // namespace

int make_sheet(const unsigned char* gray_default, const char16_t* title, const char16_t* photo_path,
               const char16_t* output_path, const unsigned char* rgb_default) {
    // The image writer takes only these names: refused before a document is begun.
    if (!has_jpeg_extension(photo_path)) {
        plat::note_reason(plat::Reason::not_jpeg);
        return 0;
    }
    JpegInfo info;
    // The photograph's embedded profile belongs to this conversion alone.
    OwnedProfile embedded;
    if (!jpeg_read_info(photo_path, &info, embedded.out())) return 0;
    // Without both sizes a copy has no finite scale to cover its cell.
    if (info.width <= 0 || info.height <= 0) {
        plat::note_reason(plat::Reason::jpeg_not_carried);
        return 0;
    }

    char content[dozen::kContentBuffer];
    int upright_width = 0, upright_height = 0;
    upright_size(info.width, info.height, info.orientation, &upright_width, &upright_height);
    long length = dozen::sheet_content(dozen::cell_fill(upright_width, upright_height), info.orientation, content,
                                       sizeof content);
    if (length < 0) return 0;

    PageEntry page;
    if (!make_page(&page, dozen::kSheetWidth, dozen::kSheetHeight, title)) return 0;

    const unsigned char* profile = choose_profile(embedded.get(), info.components, rgb_default, gray_default);
    PdfDocumentSpec spec = one_page_document(photo_path, output_path, &page, profile, 0, 1);
    if (!pdf_begin_document(&spec)) return 0;

    pdf_write_stream_object("<< /Length %ld >>", content, length);
    // Stored once; every cell draws the same /Im0.
    pdf_write_jpeg_image(photo_path, 0, 0);
    return pdf_end_document();
}
