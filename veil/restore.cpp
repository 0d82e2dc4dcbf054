#include "restore.h"

#include "pdfreader/reader.h"
#include "platform/platform.h"
#include "strings.h"

namespace {

// Refuses documents of several pages with more than two images: veil gives
// back one file, or the photographs of a small document.
constexpr int kRestrictToSmallDocuments = 1;

// With nobody to ask, the file is kept and named, so that the run does not pass for whole.
bool ask_overwrite(const char16_t* path) {
    const plat::Answer answer = plat::ask_yes_no(kOverwriteCaption, path, kOverwriteQuestion);
    if (answer == plat::Answer::not_asked)
        plat::show_error(plat::find_string(kVeilStrings, IDS_VEIL_ERROR_CAPTION), path);
    return answer == plat::Answer::yes;
}

}  // namespace

int restore_document(const char16_t* document_path, const char16_t* folder) {
    return pdf_extract_pages(document_path, folder, kRestrictToSmallDocuments, ask_overwrite) > 0;
}
