// What an interrupted run takes away with it. On Linux, SIGINT, SIGTERM and
// SIGHUP remove every file recorded here, then every recorded folder that is
// empty by then, and end the process with the signal's usual status; SIGXFSZ is
// ignored, so that a file-size limit is a failed write like any other. The
// handler only walks a fixed table filled beforehand: it allocates nothing.
// Windows programs get no such signals; there recording succeeds and does nothing.
#pragma once

#include <exception>

namespace plat {

enum class RemovalKind { file, folder };

// One recorded path. Move-only; the destructor forgets the record and leaves
// the path where it is, unless an exception (memory running out) unwinds it:
// the work it guarded was abandoned, and the path goes as on an interruption.
class RemovalRecord {
public:
    RemovalRecord() = default;
    ~RemovalRecord();
    RemovalRecord(RemovalRecord&& other) noexcept;
    RemovalRecord& operator=(RemovalRecord&& other) noexcept;
    RemovalRecord(const RemovalRecord&) = delete;
    RemovalRecord& operator=(const RemovalRecord&) = delete;

private:
    friend bool removal_record(RemovalRecord& record, const char16_t* path, RemovalKind kind);
    friend void removal_forget(RemovalRecord& record);
    friend void removal_remove(const RemovalRecord& record);
    int slot_ = -1;  // the Linux backend's table entry, or -1
    int uncaught_ = std::uncaught_exceptions();  // those in flight when it was made
};

// Records `path` (which need not exist yet), forgetting what `record` held
// before. False, with `record` empty, when it cannot be recorded: its folder
// cannot be opened, its name is too long for the system, or the table is full.
// The first record installs the signal handling.
bool removal_record(RemovalRecord& record, const char16_t* path, RemovalKind kind);
void removal_forget(RemovalRecord& record);
// Removes the recorded path now (a folder only when empty), and keeps the record.
void removal_remove(const RemovalRecord& record);
// Removes every recorded file, then every recorded folder that is empty by
// then, as an interruption does, and keeps the records for their owners to forget.
void remove_recorded_now();

// While one lives the interruption signals wait, so that nothing is created
// without its record or forgotten while it still stands. Holds nest.
struct InterruptionsHeld {
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;
};

// Creates the folder `path` and records it in `record`; false, with nothing
// created, when either fails.
bool dir_create_recorded(const char16_t* path, RemovalRecord& record);

}  // namespace plat
