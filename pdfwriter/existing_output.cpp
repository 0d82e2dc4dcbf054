#include "existing_output.h"

#include <cstring>

#include "platform/platform.h"
#include "platform/reasons.h"
#include "writer.h"

namespace {

ReplaceQuestion replace_question = nullptr;

}  // namespace

void pdf_set_replace_question(ReplaceQuestion ask) { replace_question = ask; }

bool pdf_foreign_file_at(const char16_t* path) {
    unsigned char head[kDocumentHeaderBytes];
    std::size_t got = 0;
    const plat::NameHolds holds = plat::what_name_holds(path, head, sizeof head, &got);
    if (holds == plat::NameHolds::nothing || holds == plat::NameHolds::link || holds == plat::NameHolds::folder)
        return false;
    return holds != plat::NameHolds::file || got != kDocumentHeaderBytes ||
           std::memcmp(head, kDocumentHeader, kDocumentHeaderBytes) != 0;
}

bool pdf_output_may_replace(const char16_t* path) {
    if (!pdf_foreign_file_at(path)) return true;
    if (replace_question != nullptr && replace_question(path)) return true;
    plat::note_reason(plat::Reason::foreign_file_kept);
    return false;
}
