// What posix_files.cpp gives the two backends built on POSIX calls (posix.cpp,
// web.cpp) beside the layer's own declarations.
#pragma once

#include <time.h>

#include <cstddef>
#include <string>

#include "platform.h"

namespace plat {

// The bytes a path is handed to the system as: UTF-8; only '/' separates, and a
// backslash is an ordinary character of a name.
std::string native_path(const char16_t* path);
LocalTime to_local(time_t seconds);

// Why opening `errno`'s file failed, in the words a report shows.
void note_open_failure(bool for_writing);
// Why a write or close failed: a full disk, or anything else that keeps the file
// from being written.
void note_write_failure();

// What stands at `native` (look_at_name), a link followed or not; with
// `read_only_counts`, a file its owner may not write is marked read-only.
NameHolds name_look(const std::string& native, bool follow_links, bool read_only_counts, FileIdentity* identity,
                    File* file);

}  // namespace plat
