// The Linux backend of the operating-system layer; the calls it shares with the
// browser build are in posix_files.cpp.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <iconv.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "backend.h"
#include "posix_files.h"
#include "platform.h"
#include "reasons.h"
#include "shift_jis.h"

namespace plat {

namespace {

// One converter per direction for the whole process; the ANSI code page never
// changes. CP932 comes with every glibc: a converter that will not open is a
// system short of memory (glibc then says EINVAL as often as ENOMEM). That
// fails the work that needs it, as any allocation does, and the next need
// opens it again, rather than every later text of the run going unconverted.
iconv_t converter(bool to_ansi) {
    const iconv_t none = reinterpret_cast<iconv_t>(-1);
    static iconv_t opened[2] = {none, none};
    iconv_t& cd = opened[to_ansi ? 1 : 0];
    if (cd == none) cd = to_ansi ? iconv_open("CP932", "UTF-16LE") : iconv_open("UTF-16LE", "CP932");
    if (cd == none) throw std::bad_alloc();
    return cd;
}

}  // namespace

// ---- Time ------------------------------------------------------------------

bool file_creation_time(File& file, LocalTime* out) {
    struct statx info;
    if (!file.is_open() || statx(file.native(), "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0) return false;
    if (!(info.stx_mask & STATX_BTIME)) return false;
    *out = to_local(static_cast<time_t>(info.stx_btime.tv_sec));
    return out->year != 0;
}

// ---- Folders ---------------------------------------------------------------

NameHolds look_at_name(const char16_t* path, FileIdentity* identity, File* file) {
    return name_look(native_path(path), false, true, identity, file);
}

void folder_flush(const char16_t* path) {
    std::string folder = native_path(path);
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    const int fd = open(folder.c_str(), O_CLOEXEC | O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool file_rename(const char16_t* from, const char16_t* to, bool replace) {
    std::string source = native_path(from);
    std::string target = native_path(to);
    if (source.empty() || target.empty()) return false;
    if (replace) {
        if (rename(source.c_str(), target.c_str()) == 0) return true;
        note_open_failure(true);
        return false;
    }
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace move: a hard link fails the same way
    // when the name is taken.
    if (link(source.c_str(), target.c_str()) != 0) return false;
    unlink(source.c_str());
    return true;
}


// ---- File mapping ----------------------------------------------------------

// Linux cannot keep another process from cutting a mapped file short; touching a
// page past the new end raises SIGBUS. Each view is guarded: the handler puts a
// page of zeros where the file's page was and marks the view, so a reader sees
// zeros and asks intact() instead of dying.
namespace {

constexpr int kGuardSlots = 8;

struct MapGuard {
    std::uintptr_t begin;
    std::uintptr_t end;  // 0 when the slot is free
    volatile sig_atomic_t faulted;
};

MapGuard map_guards[kGuardSlots];

void on_bus_error(int signal, siginfo_t* info, void*) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (MapGuard& guard : map_guards) {
        if (guard.end == 0 || address < guard.begin || address >= guard.end) continue;
        const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        void* at = reinterpret_cast<void*>(address / page * page);
        if (mmap(at, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) break;
        guard.faulted = 1;
        return;
    }
    // Not one of ours: the default action, when the access is retried.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
}

int guard_view(const unsigned char* data, std::size_t size) {
    static bool installed = false;
    if (!installed) {
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGBUS, &action, nullptr) != 0) return -1;
        installed = true;
    }
    for (int i = 0; i < kGuardSlots; ++i) {
        if (map_guards[i].end != 0) continue;
        map_guards[i].faulted = 0;
        map_guards[i].begin = reinterpret_cast<std::uintptr_t>(data);
        map_guards[i].end = map_guards[i].begin + size;
        return i;
    }
    return -1;
}

}  // namespace

bool MappedView::intact() const { return guard_ < 0 || map_guards[guard_].faulted == 0; }

void MappedView::reset() {
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
    if (guard_ >= 0) map_guards[guard_].end = 0;
    data_ = nullptr;
    size_ = 0;
    mapped_empty_ = false;
    guard_ = -1;
}

void map_release(const MappedView& view) {
    // Pages of a read-only file mapping: dropping them loses nothing. Only the
    // pages present cost anything, so the whole view is given back at once.
    if (view.data() != nullptr) madvise(const_cast<unsigned char*>(view.data()), view.size(), MADV_DONTNEED);
}

bool map_file(File& file, std::size_t size, MappedView& view) {
    view.reset();
    if (!file.is_open()) return false;
    if (size == 0) {  // mmap refuses empty mappings; an empty view is still a view
        view.mapped_empty_ = true;
        return true;
    }
    void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.native(), 0);
    if (p == MAP_FAILED) return false;
    view.data_ = static_cast<const unsigned char*>(p);
    view.size_ = size;
    view.guard_ = guard_view(view.data_, size);
    if (view.guard_ < 0) {  // an unguarded view could end the process
        view.reset();
        return false;
    }
    return true;
}

// ---- Text ------------------------------------------------------------------

namespace {

// Whether `bytes` of CP932 decode to exactly the UTF-16LE `units`.
bool comes_back_as(const char* bytes, std::size_t size, const char* units, std::size_t units_size) {
    iconv_t cd = converter(false);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char back[8];
    char* in_ptr = const_cast<char*>(bytes);
    std::size_t in_left = size;
    char* out_ptr = back;
    std::size_t out_left = sizeof back;
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return false;
    return sizeof back - out_left == units_size && std::memcmp(back, units, units_size) == 0;
}

}  // namespace

std::size_t wide_to_ansi(const char16_t* text, char* out, std::size_t capacity) {
    iconv_t cd = converter(true);
    std::size_t written = 0;
    for (const char16_t* p = text;; ++p) {
        if (*p == 0) {
            if (written + 1 > capacity) return 0;
            out[written++] = 0;
            return written;
        }
        std::size_t units = (*p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) ? 2 : 1;
        char in_bytes[4];
        for (std::size_t i = 0; i < units; ++i) {
            in_bytes[2 * i] = static_cast<char>(p[i] & 0xFF);
            in_bytes[2 * i + 1] = static_cast<char>(p[i] >> 8);
        }
        char converted[8];
        if (const unsigned char byte = cp932::unused_byte_of(*p)) {
            if (written + 2 > capacity) return 0;
            out[written++] = static_cast<char>(byte);
            continue;
        }
        char* in_ptr = in_bytes;
        std::size_t in_left = units * 2;
        char* out_ptr = converted;
        std::size_t out_left = sizeof converted;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t n = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
        std::size_t produced = sizeof converted - out_left;
        // glibc's CP932 writes some characters as look-alikes (the yen sign as
        // 0x5C, a backslash): a character that does not come back as itself has
        // no representation either.
        if (n == static_cast<std::size_t>(-1) || in_left != 0 || produced == 0 ||
            !comes_back_as(converted, produced, in_bytes, units * 2)) {
            converted[0] = '?';  // CP932 has no such character
            produced = 1;
        }
        if (written + produced + 1 > capacity) return 0;
        std::memcpy(out + written, converted, produced);
        written += produced;
        p += units - 1;
    }
}

namespace {

// One character of CP932 (one or two bytes) as its UTF-16 unit, or 0 when the
// code page has no such character.
char16_t ansi_character(iconv_t cd, const unsigned char* bytes, std::size_t size) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in_ptr = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
    std::size_t in_left = size;
    unsigned char unit[4];
    char* out_ptr = reinterpret_cast<char*>(unit);
    std::size_t out_left = sizeof unit;
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0 ||
        sizeof unit - out_left != 2)
        return 0;
    return static_cast<char16_t>(unit[0] | (unit[1] << 8));
}

}  // namespace

std::size_t ansi_to_wide(const char* bytes, std::size_t size, char16_t* out, std::size_t capacity) {
    iconv_t cd = converter(false);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + size;
    std::size_t written = 0;
    // Character by character, measured as Windows measures them: a lead byte
    // takes the next byte with it, whatever it is, a zero excepted. What the
    // code page lacks becomes its default character, as on Windows.
    while (p < end) {
        const std::size_t length = cp932::is_lead_byte(*p) && end - p > 1 && p[1] != 0 ? 2 : 1;
        char16_t unit = *p < 0x80 ? char16_t{*p} : cp932::unused_byte_unit(*p);
        if (unit == 0 && *p >= 0x80) unit = ansi_character(cd, p, length);
        if (unit == 0 && *p >= 0x80) unit = cp932::kDefaultCharacter;
        if (written == capacity) return 0;
        out[written++] = unit;
        p += length;
    }
    return written;
}

// ---- The user ----------------------------------------------------------------

void show_error(const char16_t* caption, const char16_t* text) {
    const char16_t* reason = noted_reason_text();
    std::u16string message;
    try {
        message = take_report(text, u": ");
        std::fprintf(stderr, "%s: %s\n", utf16_to_utf8(caption).c_str(), utf16_to_utf8(message).c_str());
    } catch (const std::bad_alloc&) {
        // Memory that stays short: the line all the same, from fixed buffers
        // (an unbuffered stream writes without allocating), and no box.
        std::fputs(report_line_without_memory(caption, text, reason), stderr);
        std::fflush(stderr);
        return;
    }
    std::fflush(stderr);
    try {
        if (started_from_desktop()) desktop_error_box(caption, message);
    } catch (const std::bad_alloc&) {
        // The line is written; a box needs memory the system does not give.
    }
}

Answer ask_yes_no(const char16_t* caption_text, const char16_t* name, const char16_t* question_text) {
    // The suite's texts are Japanese; here they are asked in the user's language.
    const std::u16string caption = in_user_language(caption_text);
    const std::u16string question = in_user_language(question_text);
    if (started_from_desktop()) return desktop_yes_no(caption.c_str(), name, question.c_str());
    if (!isatty(STDIN_FILENO)) return Answer::not_asked;
    std::fprintf(stderr, "%s: %s: %s [y/N] ", utf16_to_utf8(caption).c_str(), utf16_to_utf8(name).c_str(),
                 utf16_to_utf8(question).c_str());
    std::fflush(stderr);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return Answer::no;  // the end of input takes the default
    std::string answer(line);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' '))
        answer.pop_back();
    for (char& c : answer) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return answer == "y" || answer == "yes" ? Answer::yes : Answer::no;
}

void show_usage(const char16_t* text, const char16_t*, bool asked) {
    // Started from a menu entry with no files: the help in a box, as on Windows.
    if (!asked && started_from_desktop()) {
        desktop_help_box(u"Orvane PDF", text);
        return;
    }
    if (!asked && !isatty(STDERR_FILENO)) return;
    std::FILE* stream = asked ? stdout : stderr;
    std::fputs(utf16_to_utf8(text).c_str(), stream);
    std::fflush(stream);
}

// ---- Process ---------------------------------------------------------------

std::string executable_path() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::u16string> command_line(int argc, char** argv) {
    std::vector<std::u16string> args;
    const std::string self = executable_path();
    args.push_back(utf8_to_utf16(!self.empty() ? self.c_str() : argc > 0 ? argv[0] : ""));
    for (int i = 1; i < argc; ++i) args.push_back(utf8_to_utf16(argv[i]));
    return args;
}

std::uint32_t unpredictable_number() {
    std::uint32_t number = 0;
    if (getrandom(&number, sizeof number, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof number)) return number;
    // No random source yet (early boot): the clock's nanoseconds, the process
    // and a count still differ from one call and one run to the next.
    static std::uint32_t calls = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    number = static_cast<std::uint32_t>(now.tv_nsec) ^ (static_cast<std::uint32_t>(getpid()) << 16) ^
             (++calls * 0x9E3779B9u);
    number ^= number >> 16;
    return number * 0x85EBCA6Bu;
}

// ---- String resources --------------------------------------------------------

// The tables are compiled in; there is nothing to load.
const char16_t* string_resource(int, const char16_t* compiled_in) { return compiled_in; }


}  // namespace plat
