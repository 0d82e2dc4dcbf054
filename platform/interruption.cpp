// What every system shares of the records an interruption removes.
#include "interruption.h"

#include "platform.h"

namespace plat {

RemovalRecord::~RemovalRecord() {
    if (std::uncaught_exceptions() > uncaught_) removal_remove(*this);
    removal_forget(*this);
}

RemovalRecord::RemovalRecord(RemovalRecord&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }

RemovalRecord& RemovalRecord::operator=(RemovalRecord&& other) noexcept {
    if (this != &other) {
        removal_forget(*this);
        slot_ = other.slot_;
        other.slot_ = -1;
    }
    return *this;
}

bool dir_create_recorded(const char16_t* path, RemovalRecord& record) {
    InterruptionsHeld held;
    if (!removal_record(record, path, RemovalKind::folder)) return false;
    if (dir_create(path)) return true;
    removal_forget(record);  // not ours: whatever stands there stays
    return false;
}

}  // namespace plat
