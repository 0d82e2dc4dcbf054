// Linux: the signals that interrupt a run, and the table of what they remove.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "interruption.h"
#include "platform.h"

namespace plat {

namespace {

// Every page of the largest document the reader takes apart (331), its new
// folder and a temporary file, with room to spare.
constexpr int kRemovalSlots = 512;
// The folders that hold recorded paths at one time: a temporary file's, an
// extraction's and the one above it.
constexpr int kFolderSlots = 8;

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

// A folder held open by descriptor, so that a record means the same file after
// the process changes its current directory.
struct HeldFolder {
    int fd;
    dev_t device;
    ino_t inode;
    int uses;  // 0: free
};

enum : sig_atomic_t { kFree = 0, kFile = 1, kFolder = 2 };

struct Removal {
    volatile sig_atomic_t kind;
    int folder;  // index into held_folders
    char name[NAME_MAX + 1];
};

HeldFolder held_folders[kFolderSlots];
Removal removals[kRemovalSlots];

int hold_depth = 0;
sigset_t mask_before_hold;

sigset_t interruption_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kInterruptions) sigaddset(&set, signal);
    return set;
}

void remove_recorded(sig_atomic_t kind, int flags) {
    for (const Removal& removal : removals)
        if (removal.kind == kind) unlinkat(held_folders[removal.folder].fd, removal.name, flags);
}

// Async-signal-safe throughout: unlinkat, sigaction, sigprocmask, raise, _exit.
void on_interruption(int signal) {
    remove_recorded(kFile, 0);
    remove_recorded(kFolder, AT_REMOVEDIR);  // only what is empty now
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    sigaction(signal, &usual, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // not reached: the usual action ends the process
}

void install_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = on_interruption;
    action.sa_mask = interruption_set();  // a second signal waits until the first has cleaned up
    for (int signal : kInterruptions) {
        struct sigaction before {};
        // A signal ignored from the start (nohup, a background job) stays ignored.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

// The held folder for `path`, shared with records in the same folder; -1 when
// it cannot be opened or no slot is free.
int hold_folder(const std::string& path) {
    const int fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return -1;
    }
    int free_slot = -1;
    for (int i = 0; i < kFolderSlots; ++i) {
        HeldFolder& held = held_folders[i];
        if (held.uses > 0 && held.device == info.st_dev && held.inode == info.st_ino) {
            close(fd);
            ++held.uses;
            return i;
        }
        if (held.uses == 0 && free_slot < 0) free_slot = i;
    }
    if (free_slot < 0) {
        close(fd);
        return -1;
    }
    held_folders[free_slot] = HeldFolder{fd, info.st_dev, info.st_ino, 1};
    return free_slot;
}

void release_folder(int index) {
    HeldFolder& held = held_folders[index];
    if (--held.uses > 0) return;
    close(held.fd);
    held.fd = -1;
}

}  // namespace

InterruptionsHeld::InterruptionsHeld() {
    if (hold_depth++ > 0) return;
    const sigset_t set = interruption_set();
    sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
}

InterruptionsHeld::~InterruptionsHeld() {
    // A signal that came meanwhile is handled here, with the table up to date.
    if (--hold_depth == 0) sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

bool removal_record(RemovalRecord& record, const char16_t* path, RemovalKind kind) {
    InterruptionsHeld held;
    removal_forget(record);
    install_handlers();
    const std::string native = utf16_to_utf8(path);
    const std::size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.size() > NAME_MAX) return false;

    int slot = 0;
    while (slot < kRemovalSlots && removals[slot].kind != kFree) ++slot;
    if (slot == kRemovalSlots) return false;
    const int folder_index = hold_folder(folder);
    if (folder_index < 0) return false;
    Removal& removal = removals[slot];
    removal.folder = folder_index;
    std::memcpy(removal.name, name.c_str(), name.size() + 1);
    removal.kind = kind == RemovalKind::file ? kFile : kFolder;
    record.slot_ = slot;
    return true;
}

void removal_remove(const RemovalRecord& record) {
    if (record.slot_ < 0) return;
    InterruptionsHeld held;
    const Removal& removal = removals[record.slot_];
    unlinkat(held_folders[removal.folder].fd, removal.name, removal.kind == kFolder ? AT_REMOVEDIR : 0);
}

void remove_recorded_now() {
    InterruptionsHeld held;
    remove_recorded(kFile, 0);
    remove_recorded(kFolder, AT_REMOVEDIR);
}

void removal_forget(RemovalRecord& record) {
    if (record.slot_ < 0) return;
    InterruptionsHeld held;
    Removal& removal = removals[record.slot_];
    removal.kind = kFree;
    release_folder(removal.folder);
    record.slot_ = -1;
}

}  // namespace plat
