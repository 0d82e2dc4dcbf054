#include "backend.h"
#include "platform.h"
#include "reasons.h"

namespace plat {

namespace {
int reports = 0;
}  // namespace

std::u16string take_report(const char16_t* text, const char16_t* separator) {
    ++reports;
    std::u16string message = text;
    // No argument to name (memory ran out before the first): the reason alone.
    if (const char16_t* reason = noted_reason_text()) message += (message.empty() ? u"" : separator) + std::u16string(reason);
    clear_reason();
    return message;
}

int exit_code() { return reports > 0 ? 1 : 0; }

bool report_if_missing(const char16_t* caption, const char16_t* path, const char16_t* shown) {
    if (file_attributes(path) != 0) return false;
    note_reason(Reason::missing);
    show_error(caption, shown);
    return true;
}

}  // namespace plat
