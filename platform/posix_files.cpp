// The POSIX calls for files, folders, paths and local time, which both the
// Linux kernel and the browser build's C library answer: posix.cpp (Linux) and
// web.cpp (the browser) share them and hold the rest of their system's calls.
#include "posix_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend.h"
#include "platform.h"
#include "reasons.h"

namespace plat {

std::string native_path(const char16_t* path) { return utf16_to_utf8(path); }

LocalTime to_local(time_t seconds) {
    LocalTime out;
    tm parts{};
    if (!localtime_r(&seconds, &parts)) return out;
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    return out;
}

// ---- Files -----------------------------------------------------------------

// Why opening `errno`'s file failed, in the words a report shows. A result is
// made beside an input that was read (or in a folder that was listed): when its
// folder lets no file be created (/proc says ENOENT), it cannot be written.
void note_open_failure(bool for_writing) {
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
            note_reason(for_writing ? Reason::unwritable : Reason::missing);
            break;
        case ENAMETOOLONG:
            note_reason(Reason::path_too_long);
            break;
        case ENOSPC:
        case EDQUOT:
            note_reason(Reason::disk_full);
            break;
        case ENOMEM:  // the system's memory, not the file, is what is missing
            note_reason(Reason::no_memory);
            break;
        default:
            note_reason(for_writing ? Reason::unwritable : Reason::unreadable);
            break;
    }
}

// Why a write or close failed: a full disk (or a file-size limit standing for
// one), or anything else that keeps the file from being written.
void note_write_failure() {
    note_reason(errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? Reason::disk_full : Reason::unwritable);
}

bool file_open(File& file, const char16_t* path, OpenMode mode) {
    file_close(file);
    std::string native = native_path(path);
    if (native.empty()) return false;
    if (mode == OpenMode::create_new) {
        // O_EXCL also refuses a link standing at the name: nothing is written through one.
        int fd = open(native.c_str(), O_CLOEXEC | O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            if (errno != EEXIST) note_open_failure(true);  // a name taken is the caller's to judge
            return false;
        }
        file.adopt(fd);
        return true;
    }
    // Non-blocking, so that a FIFO named like a photograph cannot hold the run;
    // anything but a regular file is refused before a byte is read.
    int fd = open(native.c_str(), O_CLOEXEC | O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        note_open_failure(false);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        note_reason(Reason::unreadable);  // a folder, a FIFO, a device: no file to read
        close(fd);
        return false;
    }
    file.adopt(fd);
    return true;
}

bool file_read(File& file, void* buffer, std::size_t size, std::size_t* got) {
    *got = 0;
    if (!file.is_open()) return false;
    for (;;) {
        ssize_t n = read(file.native(), buffer, size);
        if (n >= 0) {
            *got = static_cast<std::size_t>(n);
            return true;
        }
        if (errno != EINTR) return false;
    }
}

bool file_write(File& file, const void* data, std::size_t size) {
    if (!file.is_open()) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = write(file.native(), p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            note_write_failure();
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool file_seek(File& file, std::int64_t distance, SeekFrom from) {
    if (!file.is_open()) return false;
    int whence = from == SeekFrom::begin ? SEEK_SET : from == SeekFrom::current ? SEEK_CUR : SEEK_END;
    return lseek(file.native(), static_cast<off_t>(distance), whence) >= 0;
}

std::int64_t file_size(File& file) {
    struct stat info;
    if (!file.is_open() || fstat(file.native(), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool file_close(File& file) {
    int fd = file.release();
    if (fd < 0) return true;
    if (close(fd) == 0) return true;
    note_write_failure();  // a full disk may show only here
    return false;
}

// ---- Time ------------------------------------------------------------------

LocalTime local_now() { return to_local(time(nullptr)); }

int zone_base_bias_minutes() {
    tzset();
    return static_cast<int>(timezone / 60);
}

// ---- Folders ---------------------------------------------------------------

unsigned file_attributes(const char16_t* path) {
    struct stat info;
    std::string native = native_path(path);
    if (native.empty() || stat(native.c_str(), &info) != 0) return 0;
    if (S_ISDIR(info.st_mode)) return attr_exists | attr_folder;
    return attr_exists | (S_ISREG(info.st_mode) ? 0u : attr_special);
}

NameHolds name_look(const std::string& native, bool follow_links, bool read_only_counts, FileIdentity* identity,
                    File* file) {
    *identity = FileIdentity{};
    if (file != nullptr) file_close(*file);
    struct stat info;
    if (native.empty() || (follow_links ? stat(native.c_str(), &info) : lstat(native.c_str(), &info)) != 0)
        return NameHolds::nothing;
    if (S_ISLNK(info.st_mode)) return NameHolds::link;
    if (S_ISDIR(info.st_mode)) return NameHolds::folder;
    if (!S_ISREG(info.st_mode)) return NameHolds::other;
    if (file != nullptr) {
        const int fd = open(native.c_str(), O_CLOEXEC | O_RDONLY | O_NONBLOCK | (follow_links ? 0 : O_NOFOLLOW));
        // The file read is the one whose identity is given, even if the name
        // changed hands between the two calls.
        if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
            close(fd);
            return NameHolds::other;
        }
        if (fd >= 0) file->adopt(fd);
    }
    identity->volume = static_cast<std::uint64_t>(info.st_dev);
    identity->index = static_cast<std::uint64_t>(info.st_ino);
    identity->size = static_cast<std::int64_t>(info.st_size);
    identity->changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    identity->read_only = read_only_counts && (info.st_mode & S_IWUSR) == 0;
    return NameHolds::file;
}

bool file_flush_at(const char16_t* path) {
    const std::string native = native_path(path);
    const int fd = native.empty() ? -1 : open(native.c_str(), O_CLOEXEC | O_RDONLY | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

bool dir_create(const char16_t* path) {
    std::string native = native_path(path);
    return !native.empty() && mkdir(native.c_str(), 0777) == 0;
}

bool dir_remove(const char16_t* path) {
    std::string native = native_path(path);
    return !native.empty() && rmdir(native.c_str()) == 0;
}

bool dir_change(const char16_t* path) {
    std::string native = native_path(path);
    if (!native.empty() && chdir(native.c_str()) == 0) return true;
    note_open_failure(false);
    return false;
}

bool file_remove(const char16_t* path) {
    std::string native = native_path(path);
    return !native.empty() && unlink(native.c_str()) == 0;
}

// The very bytes every call here hands the system for the name.
std::string file_name_bytes(const char16_t* name) { return native_path(name); }

std::size_t name_room(const char16_t*) { return NAME_MAX; }  // a path as such has no limit here

// ---- Path syntax -----------------------------------------------------------

bool is_path_separator(char16_t c) { return c == u'/'; }

char16_t preferred_separator() { return u'/'; }

std::size_t drive_length(const char16_t*) { return 0; }

bool ends_folder_part(char16_t c) { return is_path_separator(c); }

bool creatable_file_name(const char16_t*) { return true; }

bool same_file_name(const char16_t* a, const char16_t* b) { return std::u16string(a) == std::u16string(b); }

std::u16string full_path(const char16_t* path) {
    // An empty path names nothing; it must not become the current directory.
    if (path[0] == 0 || path[0] == u'/') return path;
    std::string cwd(4096, '\0');
    while (getcwd(&cwd[0], cwd.size()) == nullptr) {
        if (errno != ERANGE || cwd.size() > (1u << 20)) return std::u16string();
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(std::strlen(cwd.c_str()));
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    cwd += native_path(path);
    // A path the system cannot use whole is no path at all.
    if (cwd.size() >= PATH_MAX) {
        note_reason(Reason::path_too_long);
        return std::u16string();
    }
    return utf8_to_utf16(cwd);
}

std::u16string path_without_final_dots(const std::u16string& path) {
    if (!ends_in_dot_component(path)) return path;
    const std::string native = native_path(path.c_str());
    struct stat info;
    // "zzz/.." with no zzz names nothing the system could enter.
    if (native.empty() || stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::u16string();
    // Up to the last "..", the system's own answer after links; what follows it
    // holds only names and ".", which go by name.
    std::size_t resolved_end = 0;
    for (std::size_t i = 0; i < native.size();) {
        const std::size_t next = std::min(native.find('/', i), native.size());
        if (native.compare(i, next - i, "..") == 0) resolved_end = next;
        i = next + 1;
    }
    if (resolved_end == 0) return without_dot_components_by_name(path);
    char* real = realpath(native.substr(0, resolved_end).c_str(), nullptr);
    if (real == nullptr) return std::u16string();
    const std::string resolved = real + native.substr(resolved_end);
    std::free(real);
    return without_dot_components_by_name(utf8_to_utf16(resolved));
}

DirListing::~DirListing() {
    if (dir_) closedir(static_cast<DIR*>(dir_));
}

bool dir_open(DirListing& listing, const char16_t* folder, const char16_t* pattern) {
    if (listing.dir_) closedir(static_cast<DIR*>(listing.dir_));
    std::string native = native_path(folder);
    listing.dir_ = native.empty() ? nullptr : opendir(native.c_str());
    listing.pattern_ = pattern;
    if (listing.dir_ == nullptr) note_open_failure(false);
    return listing.dir_ != nullptr;
}

bool dir_next(DirListing& listing, char16_t* name, std::size_t capacity) {
    if (!listing.dir_ || capacity == 0) return false;
    while (dirent* entry = readdir(static_cast<DIR*>(listing.dir_))) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        std::u16string wide = utf8_to_utf16(entry->d_name);
        if (wide.size() + 1 > capacity || !wildcard_match(listing.pattern_.c_str(), wide.c_str())) continue;
        wide.copy(name, wide.size());
        name[wide.size()] = 0;
        return true;
    }
    return false;
}

}  // namespace plat
