// Running the Windows programs under Wine, and reading the message boxes they
// showed from Wine's relay trace.
#include "tests/support/wine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"
#include "tests/support/files.h"

namespace {

const std::string kWindowsBin = std::string(SUITE_WINDOWS_BUILD_DIR) + "/bin";
// The prefix holds Wine's registry and drive links, which limit_relay_to_message_boxes and
// MappedDrive change and every run here shares.
const std::string kPrefix = std::string(SUITE_WINDOWS_BUILD_DIR) + "/wine";

// `env -u DISPLAY`: without a display a message box returns at once, so a run
// never waits for a click.
std::vector<std::string> wine_command(const std::vector<std::string>& argv, const std::string& debug) {
    // An argv[0] without a '/' is a suite program's name and becomes its .exe path; with one it is
    // used as given. winedbg is disabled so that a crash ends the run instead of starting the
    // debugger.
    std::vector<std::string> command = {"env", "-u", "DISPLAY", "WINEPREFIX=" + kPrefix, "WINEDEBUG=" + debug,
                                        "WINEDLLOVERRIDES=winedbg.exe=d", "LC_ALL=ja_JP.UTF-8", "wine",
                                        argv.at(0).find('/') == std::string::npos ? windows_program(argv[0]) : argv[0]};
    command.insert(command.end(), argv.begin() + 1, argv.end());
    return command;
}

// Wine limits the relay trace to the functions named in the prefix's registry.
void limit_relay_to_message_boxes() {
    // Set once per process, after the first attempt whether or not it succeeded: the value stays
    // in the prefix's registry for later runs.
    static bool done = false;
    if (done) return;
    run_command({"env", "WINEPREFIX=" + kPrefix, "WINEDEBUG=-all", "wine", "reg", "add", "HKCU\\Software\\Wine\\Debug",
                 "/v", "RelayInclude", "/t", "REG_SZ", "/d", "user32.MessageBoxW", "/f"});
    done = true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads Wine's L"..." form of a string at `at` (\n, \r, \t, \" and \\, and
// a backslash with four hex digits for every other unit outside printable
// ASCII); `at` moves past it. The text is cut when Wine added "..." after the
// closing quote.
bool read_wide_string(const std::string& trace, std::size_t& at, std::string& out, bool& cut) {
    // On malformed input it returns false with `at` left part-way; the caller goes on searching
    // from there.
    if (trace.compare(at, 2, "L\"") != 0) return false;
    at += 2;
    std::u16string text;
    while (at < trace.size() && trace[at] != '"') {
        char c = trace[at++];
        if (c != '\\') {
            // A literal byte becomes one UTF-16 unit, which holds for the printable ASCII Wine
            // writes unescaped.
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
            continue;
        }
        if (at >= trace.size()) return false;
        // A hex digit after the backslash starts a four-digit unit, e.g. \00e9 gives 0xE9; fewer
        // than four digits fails the whole string.
        if (hex_digit(trace[at]) >= 0) {
            unsigned unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = at < trace.size() ? hex_digit(trace[at]) : -1;
                if (digit < 0) return false;
                unit = unit * 16 + static_cast<unsigned>(digit);
                ++at;
            }
            text.push_back(static_cast<char16_t>(unit));
            continue;
        }
        // Any other escaped character, such as a quote or a backslash, stands for itself.
        c = trace[at++];
        if (c == 'n') text.push_back(u'\n');
        else if (c == 'r') text.push_back(u'\r');
        else if (c == 't') text.push_back(u'\t');
        else text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    // The trace ended before the closing quote.
    if (at >= trace.size()) return false;
    ++at;
    cut = trace.compare(at, 3, "...") == 0;
    out = plat::utf16_to_utf8(text);
    return true;
}

// Past the next ',' (and the pointer before a string, "0041c0d8 ").
bool skip_to_string(const std::string& trace, std::size_t& at) {
    at = trace.find(',', at);
    if (at == std::string::npos) return false;
    const std::size_t quote = trace.find("L\"", at);
    // The string must come before the next comma; otherwise this argument is not a string and the
    // call is skipped.
    if (quote == std::string::npos || trace.find(',', at + 1) < quote) return false;
    at = quote;
    return true;
}

}  // namespace

std::string windows_unavailable() {
    if (run_command({"sh", "-c", "command -v wine"}).exit_code != 0) return "wine is not installed";
    for (const char* program : {"folio", "sepia", "combine", "veil", "dozen", "index", "circle"})
        if (!file_exists(windows_program(program)))
            return windows_program(program) + " is missing: build the Windows programs first (scripts/test does)";
    return "";
}

std::string windows_prefix() { return kPrefix; }

std::string windows_program(const std::string& program) { return kWindowsBin + "/" + program + ".exe"; }

// e.g. "/tmp/a b" gives "Z:\tmp\a b".
std::string windows_path(const std::string& linux_path) {
    std::string path = "Z:" + linux_path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

MappedDrive::MappedDrive(char letter, const std::string& folder)
    : link_(kPrefix + "/dosdevices/" + std::string(1, letter) + ":") {
    std::filesystem::create_directories(kPrefix + "/dosdevices");
    // flock blocks while any other open lock file on this drive letter holds the lock, in this
    // process or another; it is held until the destructor closes the descriptor.
    lock_ = open((link_ + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock_ >= 0) flock(lock_, LOCK_EX);
    std::error_code error;
    // Replaces whatever the letter pointed to, such as a link left by a killed test; errors are
    // ignored.
    std::filesystem::remove(link_, error);
    std::filesystem::create_directory_symlink(folder, link_, error);
}

MappedDrive::~MappedDrive() {
    std::error_code error;
    std::filesystem::remove(link_, error);
    if (lock_ >= 0) close(lock_);  // and with it the lock
}

RunResult run_windows(const std::vector<std::string>& argv, const std::string& cwd,
                      const std::vector<std::string>& env) {
    // -all turns off every debug channel, so err holds only what the program itself wrote.
    return run_command(wine_command(argv, "-all"), cwd, env);
}

std::vector<MessageBoxCall> run_windows_boxes(const std::vector<std::string>& argv, RunResult* result,
                                              const std::string& cwd, const std::vector<std::string>& env) {
    limit_relay_to_message_boxes();
    *result = run_command(wine_command(argv, "-all,+relay"), cwd, env);
    return message_box_calls(result->err);
}

std::vector<MessageBoxCall> message_box_calls(const std::string& trace) {
    // 0024:Call user32.MessageBoxW(00000000,0041c0d8 L"text",0041a000 L"caption",00000134) ret=...
    static const std::string kCall = "Call user32.MessageBoxW(";
    std::vector<MessageBoxCall> calls;
    // Each iteration leaves `at` past the call's name at least, so a malformed call is skipped and
    // the search goes on after it.
    for (std::size_t at = trace.find(kCall); at != std::string::npos; at = trace.find(kCall, at)) {
        at += kCall.size();
        MessageBoxCall call;
        bool caption_cut = false;
        if (!skip_to_string(trace, at) || !read_wide_string(trace, at, call.text, call.cut)) continue;
        if (!skip_to_string(trace, at) || !read_wide_string(trace, at, call.caption, caption_cut)) continue;
        const std::size_t comma = trace.find(',', at);
        if (comma == std::string::npos) continue;
        // The style follows the caption's comma in hex; e.g. "00000134" gives 0x134.
        call.style = static_cast<unsigned>(std::strtoul(trace.c_str() + comma + 1, nullptr, 16));
        calls.push_back(call);
    }
    return calls;
}
