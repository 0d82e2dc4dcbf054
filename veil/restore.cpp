#include "restore.h"

#include "pdfreader/reader.h"
#include "platform/platform.h"

namespace {

// Refuses documents of several pages with more than two images: veil gives
// back one file, or the photographs of a small document.
constexpr int kRestrictToSmallDocuments = 1;

bool ask_overwrite(const char16_t* path) { return plat::ask_yes_no(kOverwriteCaption, path, kOverwriteQuestion); }

}  // namespace

int restore_document(const char16_t* document_path, const char16_t* folder) {
    return pdf_extract_pages(document_path, folder, kRestrictToSmallDocuments, ask_overwrite) > 0;
}
