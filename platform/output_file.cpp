#include "output_file.h"

#include <new>

#include "path.h"
#include "reasons.h"

namespace plat {

namespace {

// Names are drawn at random, so a name left by a killed run or held by another
// writer is met only by chance, and create-new gives every name to one writer
// alone. However many leftovers a folder holds, a few tries find a free name.
constexpr unsigned kTemporaryNameTries = 100;

std::u16string folder_of(const char16_t* path) {
    std::size_t keep = drive_length(path);
    for (std::size_t i = keep; path[i]; ++i)
        if (is_path_separator(path[i])) keep = i + 1;
    return std::u16string(path, keep);
}

// ".~", eight random hex digits and ".tmp"; where the system's limit on a path
// leaves less room beside the folder (Windows, 259 units), as many random hex
// digits as fit, so that a final name that fits always has a temporary name
// that fits too. Hex digits alone never form a device name or end in a dot.
constexpr std::size_t kTemporaryNameLength = 14;

std::u16string temporary_name(const std::u16string& folder, std::size_t length) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string digits;
    while (digits.size() < length) {
        const std::uint32_t number = unpredictable_number();
        for (int shift = 28; shift >= 0; shift -= 4) digits += kHex[(number >> shift) & 0xF];
    }
    if (length >= kTemporaryNameLength) return folder + u".~" + digits.substr(0, 8) + u".tmp";
    return folder + digits.substr(0, length);
}

}  // namespace

OutputFile::~OutputFile() { output_abandon(*this); }

bool output_create(OutputFile& out, const char16_t* final_path) {
    output_abandon(out);
    if (final_path == nullptr || final_path[0] == 0) return false;
    const std::u16string folder = folder_of(final_path);
    // A file whose full path the system cannot take is not written at all, and
    // its temporary name never needs more room than the final name.
    const std::size_t room = name_room(folder.c_str());
    const std::size_t final_length = wide_length(final_path) - folder.size();
    if (final_length == 0) return false;
    if (final_length > room) {
        note_reason(Reason::path_too_long);
        return false;
    }
    const std::size_t length = room < kTemporaryNameLength ? room : kTemporaryNameLength;
    for (unsigned tries = 0; tries < kTemporaryNameTries; ++tries) {
        const std::u16string name = temporary_name(folder, length);
        InterruptionsHeld held;  // the file never stands without its record
        if (!removal_record(out.removal_, name.c_str(), RemovalKind::file)) return false;
        if (file_open(out.file_, name.c_str(), OpenMode::create_new)) {
            out.temporary_ = name;
            out.final_ = final_path;
            return true;
        }
        removal_forget(out.removal_);
        // Only a name taken by another file is worth another try.
        if (file_attributes(name.c_str()) == 0) return false;
    }
    return false;
}

bool output_close(OutputFile& out, bool flush) {
    if (out.temporary_.empty()) return false;
    // A full disk may show only at the close; closing a closed file succeeds.
    const bool closed = file_close(out.file_);
    if (closed && flush && !out.flushed_) out.flushed_ = file_flush_at(out.temporary_.c_str());
    if (closed && (!flush || out.flushed_)) return true;
    output_abandon(out);
    return false;
}

Commit output_move(OutputFile& out, bool replace, RemovalRecord* made) {
    if (!output_close(out, replace)) return Commit::failed;
    InterruptionsHeld held;  // recorded under one name or the other at every moment
    const bool recorded = made == nullptr || removal_record(*made, out.final_.c_str(), RemovalKind::file);
    if (!recorded || !file_rename(out.temporary_.c_str(), out.final_.c_str(), replace)) {
        if (made) removal_forget(*made);  // what stands at the final name is not ours
        if (recorded && !replace && file_attributes(out.final_.c_str()) != 0) return Commit::name_taken;
        output_abandon(out);
        return Commit::failed;
    }
    if (replace) folder_flush(out.final_.c_str());
    removal_forget(out.removal_);
    out.temporary_.clear();
    out.final_.clear();
    out.flushed_ = false;
    return Commit::done;
}

bool output_commit(OutputFile& out, bool replace, RemovalRecord* made) {
    if (output_move(out, replace, made) == Commit::done) return true;
    output_abandon(out);
    return false;
}

void output_abandon(OutputFile& out) {
    if (out.temporary_.empty()) return;
    InterruptionsHeld held;
    file_close(out.file_);
    // Through its record first, which on Linux names the file without
    // allocating: also a run whose memory ran out takes it away (and may end
    // here, from a destructor). Windows records nothing, and names it as it is.
    removal_remove(out.removal_);
    try {
        file_remove(out.temporary_.c_str());
    } catch (const std::bad_alloc&) {
        // Linux's own name for it needs memory; the record took it away already.
    }
    removal_forget(out.removal_);
    out.temporary_.clear();
    out.final_.clear();
    out.flushed_ = false;
}

}  // namespace plat
