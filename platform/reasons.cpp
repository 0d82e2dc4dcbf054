/*
 * Keeps one reason per thread: the first noted since the last clear stays, and its text is looked
 * up in kReasonStrings by the reason's id.
 */
#include "reasons.h"

namespace plat {

namespace {
thread_local Reason noted = Reason::none;
}  // namespace

void note_reason(Reason reason) {
    if (noted == Reason::none) noted = reason;
}

void clear_reason() { noted = Reason::none; }

Reason noted_reason() { return noted; }

const char16_t* noted_reason_text() {
    return noted == Reason::none ? nullptr : find_string(kReasonStrings, static_cast<int>(noted));
}

}  // namespace plat
