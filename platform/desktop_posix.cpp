// Linux: message boxes for a program started from the desktop, where nobody
// reads standard error. The suite links no toolkit: the desktop's own dialog
// program shows them (zenity, else kdialog), else a notification says it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend.h"
#include "platform.h"

extern char** environ;

namespace plat {

namespace {

enum class Outcome { yes, no, failed };
enum class Box { error, question, help };

// What a dialog program's exit status means; `failed` is one that could not
// show its box (an option it does not know, say), so the next is tried.
Outcome zenity_outcome(int status) {
    if (status == 0) return Outcome::yes;
    if (status == 1 || status == 5) return Outcome::no;  // No, closed, or timed out
    return Outcome::failed;
}

Outcome kdialog_outcome(int status) {
    if (status == 0) return Outcome::yes;
    if (status == 1 || status == 2) return Outcome::no;
    return Outcome::failed;
}

constexpr int kNotRun = -1;
constexpr int kKilled = -2;

// Runs `argv` (its program looked up in PATH, never through a shell) and waits
// for it. Its standard streams are /dev/null: our standard output may be a
// pipe that a caller reads, and our standard input may be closed or anything.
int run_and_wait(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return kNotRun;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return kNotRun;
    }
    bool ready = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                 posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                 posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
    // The dialog gets the signals a program usually has: ours may be held while
    // a file is being finished, and SIGXFSZ is ignored here for our own writes.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    sigaddset(&defaults, SIGPIPE);
    ready = ready && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    pid_t child = -1;
    const bool started =
        ready && posix_spawnp(&child, pointers[0], &actions, &attributes, pointers.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return kNotRun;

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return kNotRun;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 ? kNotRun : WEXITSTATUS(status);
    return kKilled;
}

// UTF-8 for another program to show. A byte of a file name that was not UTF-8
// (kept as a lone surrogate) becomes U+FFFD: zenity refuses an argument that
// is not UTF-8, and the line on standard error still has the byte.
std::string displayable(const std::u16string& text) {
    std::u16string clean = text;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const char16_t c = clean[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            clean[i] = u'\uFFFD';
        }
    }
    return utf16_to_utf8(clean);
}

// Text with &, < and > as entities, for a reader that takes markup.
std::string escaped_markup(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// kdialog guesses whether text is rich text from what it looks like, so that a
// name such as "<b>.jpg" would change the box: it is always given rich text.
std::string kdialog_text(const std::string& text) {
    std::string out = "<qt>";
    for (char c : escaped_markup(text)) {
        if (c == '\n') out += "<br/>";
        else out += c;
    }
    return out + "</qt>";
}

// zenity first, then kdialog, each with its own words for the same box; the
// first that runs answers. `failed` when neither could.
Outcome show_box(Box box, const std::string& caption, const std::string& text) {
    struct Attempt {
        std::vector<std::string> argv;
        Outcome (*outcome)(int status);
    };
    const bool question = box == Box::question;
    const char* zenity_kind = question ? "--question" : box == Box::help ? "--info" : "--error";
    // --no-markup: a file name is shown as it is, '&', '<' and '\' included.
    Attempt zenity{{"zenity", zenity_kind, "--title=" + caption, "--text=" + text, "--no-markup"}, zenity_outcome};
    if (question) zenity.argv.push_back("--default-cancel");
    // The usage text's lines are laid out already.
    if (box == Box::help) zenity.argv.push_back("--no-wrap");
    // kdialog's warning question has No as its default.
    const char* kdialog_kind = question ? "--warningyesno" : box == Box::help ? "--msgbox" : "--error";
    Attempt kdialog{{"kdialog", "--title", caption, kdialog_kind, kdialog_text(text)}, kdialog_outcome};
    for (const Attempt* attempt : {&zenity, &kdialog}) {
        const int status = run_and_wait(attempt->argv);
        if (status == kNotRun) continue;
        if (status == kKilled) return Outcome::no;  // the box went away unanswered
        const Outcome outcome = attempt->outcome(status);
        if (outcome != Outcome::failed) return outcome;
    }
    return Outcome::failed;
}

bool set_and_not_empty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != 0;
}

}  // namespace

bool started_from_desktop() {
    // A terminal on any of the three streams means a user or a script that
    // reads standard error: nothing pops up for them.
    if (isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)) return false;
    return set_and_not_empty("DISPLAY") || set_and_not_empty("WAYLAND_DISPLAY");
}

void desktop_error_box(const char16_t* caption, const std::u16string& message) {
    const std::string title = displayable(caption);
    const std::string text = displayable(message);
    if (show_box(Box::error, title, text) != Outcome::failed) return;
    // No dialog program: a notification at least, which waits for nobody. Its
    // body may be read as markup; "--" keeps a name starting with '-' a name.
    run_and_wait({"notify-send", "--", title, escaped_markup(text)});
}

Answer desktop_yes_no(const char16_t* caption, const char16_t* name, const char16_t* question) {
    const std::string text = displayable(std::u16string(name) + u"\n" + question);
    switch (show_box(Box::question, displayable(caption), text)) {
        case Outcome::yes: return Answer::yes;
        case Outcome::no: return Answer::no;
        case Outcome::failed: break;
    }
    return Answer::not_asked;  // a notification cannot ask
}

void desktop_help_box(const char16_t* caption, const std::u16string& text) {
    const std::string title = displayable(caption);
    const std::string body = displayable(text);
    if (show_box(Box::help, title, body) != Outcome::failed) return;
    run_and_wait({"notify-send", "--", title, escaped_markup(body)});
}

}  // namespace plat
