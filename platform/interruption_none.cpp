// Windows and the browser: no signal ends a program half-way that a handler
// could clean up after (Windows' programs have no console; the browser's page
// drops the whole program at once), so there is nothing to record.
#include "interruption.h"

namespace plat {

InterruptionsHeld::InterruptionsHeld() = default;
InterruptionsHeld::~InterruptionsHeld() = default;

bool removal_record(RemovalRecord& record, const char16_t*, RemovalKind) {
    removal_forget(record);
    return true;
}

void removal_forget(RemovalRecord& record) { record.slot_ = -1; }

// Nothing is recorded: what a failed argument leaves, its own code removes.
void removal_remove(const RemovalRecord&) {}
void remove_recorded_now() {}

}  // namespace plat
