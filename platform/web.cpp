// The browser backend of the operating-system layer (WebAssembly, emscripten's
// C library). The page runs one program at a time in a Web Worker, over a file
// system of the worker's own: the user's files are links to the File objects
// the page was given (read where the browser keeps them, never written), and
// every file a program makes stays in the worker's memory until the page hands
// it to the user. The files, folders and paths are the POSIX calls shared with
// Linux (posix_files.cpp); the code page is code_page_web.cpp's table. The user
// is the page: reports, the question and the help go to it (the hooks of
// `Module.orvane`, given by the page's worker), and to standard error too.
#include <emscripten.h>
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "backend.h"
#include "platform.h"
#include "posix_files.h"
#include "reasons.h"

namespace plat {

namespace {

// The page's hooks. Run outside a page (a test under node), a program reports
// on standard error only, and nobody can be asked.
EM_JS(void, page_report, (const char* caption, const char* message), {
    const hooks = Module["orvane"];
    if (hooks && hooks.report) hooks.report(UTF8ToString(caption), UTF8ToString(message));
});

EM_JS(void, page_usage, (const char* text), {
    const hooks = Module["orvane"];
    if (hooks && hooks.usage) hooks.usage(UTF8ToString(text));
    else err(UTF8ToString(text));
});

// 0 yes, 1 no, 2 nobody asked. The program waits here (the worker's stack is
// set aside) until the page's dialog is answered.
EM_ASYNC_JS(int, page_ask, (const char* caption, const char* name, const char* question), {
    const hooks = Module["orvane"];
    if (!hooks || !hooks.ask) return 2;
    try {
        const answer = await hooks.ask(UTF8ToString(caption), UTF8ToString(name), UTF8ToString(question));
        return answer === 0 || answer === 1 ? answer : 2;
    } catch (e) {
        return 2;
    }
});

}  // namespace

// ---- Time ------------------------------------------------------------------

// A browser's file records when it was last changed, never when it was made.
bool file_creation_time(File&, LocalTime*) { return false; }

// ---- Folders ---------------------------------------------------------------

// The only links here are the page's own, one for each of the user's files: such
// a name holds that file, as it would on the user's disk. The browser's copy
// is read-only whatever the user's file is, so that says nothing here.
NameHolds look_at_name(const char16_t* path, FileIdentity* identity, File* file) {
    return name_look(native_path(path), true, false, identity, file);
}

// The worker's file system lives in memory: there is no folder to flush (a
// file's flush, posix_files.cpp, costs nothing there).
void folder_flush(const char16_t*) {}

bool file_rename(const char16_t* from, const char16_t* to, bool replace) {
    const std::string source = native_path(from);
    const std::string target = native_path(to);
    if (source.empty() || target.empty()) return false;
    // One program at a time owns this file system: nothing can take the name
    // between the look and the move.
    struct stat info;
    if (!replace && lstat(target.c_str(), &info) == 0) return false;
    if (rename(source.c_str(), target.c_str()) == 0) return true;
    if (replace) note_open_failure(true);
    return false;
}

// ---- File mapping ----------------------------------------------------------

// There is no mapping of the user's files: a view is a copy read into memory,
// which nobody can cut short under it.
bool MappedView::intact() const { return true; }

void MappedView::reset() {
    std::free(const_cast<unsigned char*>(data_));
    data_ = nullptr;
    size_ = 0;
    mapped_empty_ = false;
    guard_ = -1;
}

void map_release(const MappedView&) {}

bool map_file(File& file, std::size_t size, MappedView& view) {
    view.reset();
    if (!file.is_open()) return false;
    if (size == 0) {
        view.mapped_empty_ = true;
        return true;
    }
    auto* data = static_cast<unsigned char*>(std::malloc(size));
    if (data == nullptr) return false;
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = pread(static_cast<int>(file.native()), data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::free(data);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    view.data_ = data;
    view.size_ = size;
    return true;
}

// ---- The user ----------------------------------------------------------------

void show_error(const char16_t* caption, const char16_t* text) {
    const char16_t* reason = noted_reason_text();
    try {
        const std::string message_bytes = utf16_to_utf8(take_report(text, u": "));
        const std::string caption_bytes = utf16_to_utf8(caption);
        std::fprintf(stderr, "%s: %s\n", caption_bytes.c_str(), message_bytes.c_str());
        std::fflush(stderr);
        page_report(caption_bytes.c_str(), message_bytes.c_str());
    } catch (const std::bad_alloc&) {
        // Memory that stays short: the line all the same, from fixed buffers.
        std::fputs(report_line_without_memory(caption, text, reason), stderr);
        std::fflush(stderr);
    }
}

// The page asks in its own language: the texts go to it as the suite has them.
Answer ask_yes_no(const char16_t* caption, const char16_t* name, const char16_t* question) {
    const int answer =
        page_ask(utf16_to_utf8(caption).c_str(), utf16_to_utf8(name).c_str(), utf16_to_utf8(question).c_str());
    return answer == 0 ? Answer::yes : answer == 1 ? Answer::no : Answer::not_asked;
}

void show_usage(const char16_t* text, const char16_t*, bool asked) {
    if (asked) {
        std::fputs(utf16_to_utf8(text).c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    page_usage(utf16_to_utf8(text).c_str());
}

// ---- Process ---------------------------------------------------------------

// Argument 0 is the path the page gives the program, with the data folder
// beside it (/orvane/folio, /orvane/data/).
std::vector<std::u16string> command_line(int argc, char** argv) {
    std::vector<std::u16string> args;
    args.push_back(utf8_to_utf16(argc > 0 ? argv[0] : ""));
    for (int i = 1; i < argc; ++i) args.push_back(utf8_to_utf16(argv[i]));
    return args;
}

// The browser's cryptographic random source (crypto.getRandomValues).
std::uint32_t unpredictable_number() {
    std::uint32_t number = 0;
    if (getentropy(&number, sizeof number) == 0) return number;
    static std::uint32_t calls = 0;
    number = static_cast<std::uint32_t>(emscripten_get_now() * 1000.0) ^ (++calls * 0x9E3779B9u);
    number ^= number >> 16;
    return number * 0x85EBCA6Bu;
}

// ---- String resources --------------------------------------------------------

const char16_t* string_resource(int, const char16_t* compiled_in) { return compiled_in; }

}  // namespace plat
