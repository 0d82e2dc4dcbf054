#include "backend.h"
#include "platform.h"
#include "reasons.h"

namespace plat {

namespace {
int reports = 0;
}  // namespace

void count_report() { ++reports; }

int exit_code() { return reports > 0 ? 1 : 0; }

bool report_if_missing(const char16_t* caption, const char16_t* path, const char16_t* shown) {
    if (file_attributes(path) != 0) return false;
    note_reason(Reason::missing);
    show_error(caption, shown);
    return true;
}

}  // namespace plat
