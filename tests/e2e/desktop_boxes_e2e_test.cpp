// A Linux program started from the desktop (no terminal, a display): its
// reports and its overwrite question in boxes of the desktop's dialog program,
// shown on a private Xvfb, found by title and answered from the keyboard. From
// a terminal, without a display, or with no dialog program, nothing pops up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pdfreader/reader.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(SUITE_SOURCE_DIR) + "/samples/";
const std::string kZenity = "/usr/bin/zenity";
using Calls = std::vector<std::vector<std::string>>;

// An X server of the test's own: Xvfb picks a free display and names it.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int ready[2];
        if (pipe(ready) != 0) return;
        server_ = fork();
        if (server_ == 0) {
            const int null_fd = open("/dev/null", O_RDWR);
            dup2(null_fd, 0);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                  "800x600x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The number arrives once the server accepts clients; nothing, if it failed.
        char c;
        std::string number;
        while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (server_ <= 0) return;
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }  // empty when Xvfb did not start

private:
    pid_t server_ = -1;
    std::string name_;
};

// A folder to be the program's whole PATH, holding only the dialog programs a
// case allows. Each records its arguments (NUL after each, an empty one after
// a call), chatters on its standard output and error as toolkits do, and then
// runs the real program, or exits with `status`.
class DialogShelf {
public:
    void add(const std::string& name, const std::string& real = "", int status = 0) {
        const std::string record = " >>'" + log(name) + "'\n";
        const std::string script = dir_ / name;
        ASSERT_TRUE(write_file(script, "#!/bin/sh\nprintf '%s\\0' \"$@\"" + record + "printf '\\0'" + record +
                                           "echo chatter; echo chatter >&2\n" +
                                           (real.empty() ? "exit " + std::to_string(status) : "exec " + real + " \"$@\"") + "\n"));
        fs::permissions(script, fs::perms::owner_all);
    }
    Calls calls(const std::string& name) const {
        Calls out(1);
        const std::string bytes = read_file(log(name));
        for (std::size_t begin = 0, end; (end = bytes.find('\0', begin)) != std::string::npos; begin = end + 1) {
            if (end == begin) out.emplace_back();
            else out.back().push_back(bytes.substr(begin, end - begin));
        }
        out.pop_back();
        return out;
    }
    const std::string& path() const { return dir_.path(); }

private:
    std::string log(const std::string& name) const { return dir_ / (name + ".calls"); }
    TempDir dir_;
};

std::string describe(const Calls& calls) {
    std::string out;
    for (const auto& call : calls) {
        out += "\n ";
        for (const std::string& arg : call) out += " [" + arg + "]";
    }
    return calls.empty() ? " none" : out;
}

::testing::AssertionResult has_args(const std::vector<std::string>& call, const std::vector<std::string>& wanted) {
    for (const std::string& arg : wanted)
        if (std::find(call.begin(), call.end(), arg) == call.end())
            return ::testing::AssertionFailure() << "[" << arg << "] not in" << describe({call});
    return ::testing::AssertionSuccess();
}

// The environment of a desktop session on `display` whose dialog programs are
// those on `shelf`, in English (the keys below are the English buttons' mnemonics).
std::vector<std::string> desktop(const std::string& display, const DialogShelf& shelf) {
    return {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "PATH=" + shelf.path(), "LC_ALL=C.UTF-8", "LANGUAGE="};
}

// `argv` bounded, so that a box nobody answers fails the test instead of holding it.
std::vector<std::string> bounded(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"/usr/bin/timeout", "60"});
    return argv;
}

struct BoxRun {
    RunResult run;
    bool box_shown = false;
};

// Runs the program and, once a window titled `title` shows, calls `while_shown`
// (the program waits meanwhile) and presses `key` in it. The search is
// repeated until the program ends: one search fails outright when it meets a
// window that goes away.
BoxRun run_answering(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& display, const std::string& title, const std::string& key,
                     const std::function<void()>& while_shown = {}) {
    BoxRun out;
    std::atomic<bool> ended{false};
    std::thread program([&] {
        out.run = run_command(bounded(argv), "", env);
        ended = true;
    });
    std::string window;
    while (!ended && window.empty()) {
        const RunResult found = run_command({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, "",
                                            {"DISPLAY=" + display});
        window = found.exit_code == 0 ? found.out.substr(0, found.out.find('\n')) : "";
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    out.box_shown = !window.empty();
    if (out.box_shown) {
        if (while_shown) while_shown();
        run_command({"xdotool", "windowfocus", "--sync", window, "key", key}, "", {"DISPLAY=" + display});
    }
    program.join();
    return out;
}

#define SKIP_WITHOUT_DESKTOP_TOOLS()                                                   \
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", kZenity.c_str()}) \
        if (!file_exists(tool)) GTEST_SKIP() << "no " << tool

// One box per failed argument, titled with the program's caption and naming
// the argument in text zenity takes; the run goes on only after OK. Standard input is closed, and
// the dialog program's own chatter reaches neither standard output nor error.
TEST(DesktopErrorBox, NamesTheArgumentAndWaitsForOk) {
    SKIP_WITHOUT_DESKTOP_TOOLS();
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    DialogShelf shelf;
    shelf.add("zenity", kZenity);
    TempDir work;
    // Markup characters, and a byte that is not UTF-8 (shown as U+FFFD).
    const std::string missing = work / "missing <&> \xff photo.jpg";
    fs::copy_file(kSamples + "colour.jpg", work / "good.jpg");

    bool good_written_before_ok = true;
    const BoxRun box = run_answering({"/bin/sh", "-c", "exec \"$@\" <&-", "sh", suite_program("folio"), missing,
                                      work / "good.jpg"},
                                     desktop(display.name(), shelf), display.name(), "Folio Error", "Return",
                                     [&] { good_written_before_ok = file_exists(work / "good.pdf"); });
    ASSERT_TRUE(box.box_shown) << "no box titled Folio Error; zenity ran:" << describe(shelf.calls("zenity"));
    EXPECT_FALSE(good_written_before_ok) << "the next argument went on while the box was up";
    EXPECT_EQ(1, box.run.exit_code);
    EXPECT_EQ("", box.run.out);
    EXPECT_EQ("Folio Error: " + missing + ": does not exist\n", box.run.err);
    const Calls calls = shelf.calls("zenity");
    ASSERT_EQ(1u, calls.size()) << "expected one box, got" << describe(calls);
    const std::string shown = work / "missing <&> \uFFFD photo.jpg: does not exist";
    EXPECT_TRUE(has_args(calls[0], {"--error", "--title=Folio Error", "--text=" + shown, "--no-markup"}));
    EXPECT_TRUE(PassesIndependentReaders(work / "good.pdf"));
}

// The installed menu entry launched as a desktop launches it (gio launch, the
// entry found on XDG_DATA_DIRS, the program on PATH as its Exec line names it):
// both files reach folio, the good one is written, the missing one gets one
// box, and after OK folio ends with 1. gio returns once folio has started, so
// `folio` on PATH is a stand-in that runs the installed one and keeps its
// standard error and exit code for the test.
TEST(DesktopEntry, LaunchedWithAGoodAndAMissingPhotoShowsOneBoxAndWritesTheGoodOne) {
    SKIP_WITHOUT_DESKTOP_TOOLS();
    if (!file_exists("/usr/bin/gio")) GTEST_SKIP() << "no /usr/bin/gio";
    TempDir prefix;
    const RunResult install = run_command({"cmake", "--install", SUITE_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(0, install.exit_code) << install.out << install.err;
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    DialogShelf shelf;
    shelf.add("zenity", kZenity);
    const std::string kept = shelf.path() + "/folio.";
    ASSERT_TRUE(write_file(shelf.path() + "/folio", "#!/bin/sh\n'" + prefix / "bin/folio" + "' \"$@\" 2>'" + kept +
                                                        "err'\necho $? >'" + kept + "part'\nmv '" + kept + "part' '" +
                                                        kept + "exit'\n"));
    fs::permissions(shelf.path() + "/folio", fs::perms::owner_all);
    TempDir work;
    const std::string good = work / "good.jpg";
    const std::string missing = work / "missing.jpg";
    fs::copy_file(kSamples + "colour.jpg", good);

    std::vector<std::string> env = desktop(display.name(), shelf);
    env.push_back("XDG_DATA_DIRS=" + prefix / "share" + ":/usr/local/share:/usr/share");
    env.push_back("PATH=" + shelf.path() + ":/usr/bin:/bin");
    // gio, then the wait for folio's end; the exit code is folio's.
    const std::string launch = "gio launch \"$1\" \"$2\" \"$3\" || exit 125\n"
                               "while [ ! -e \"$4\" ]; do sleep 0.1; done\nexit $(cat \"$4\")";
    const BoxRun box = run_answering({"/bin/sh", "-c", launch, "sh",
                                      prefix / "share/applications/orvane-pdf-folio.desktop", good, missing,
                                      kept + "exit"},
                                     env, display.name(), "Folio Error", "Return");
    ASSERT_TRUE(box.box_shown) << "no box titled Folio Error; " << box.run.err
                               << "zenity ran:" << describe(shelf.calls("zenity"));
    EXPECT_EQ(1, box.run.exit_code) << box.run.err;
    const Calls calls = shelf.calls("zenity");
    ASSERT_EQ(1u, calls.size()) << "expected one box, got" << describe(calls);
    EXPECT_TRUE(has_args(calls[0], {"--error", "--title=Folio Error", "--text=" + missing + ": does not exist"}));
    EXPECT_EQ("Folio Error: " + missing + ": does not exist\n", read_file(kept + "err"));
    EXPECT_TRUE(PassesIndependentReaders(work / "good.pdf"));
}

// A menu entry started with no files (gio launch with none, as a menu does)
// starts the program without arguments: it shows its help, the usage text as
// --help prints it, in an information box titled Orvane PDF, and ends with 0
// after OK, having written nothing.
TEST(DesktopEntry, LaunchedWithNoFilesShowsTheHelpInABox) {
    SKIP_WITHOUT_DESKTOP_TOOLS();
    if (!file_exists("/usr/bin/gio")) GTEST_SKIP() << "no /usr/bin/gio";
    TempDir prefix;
    const RunResult install = run_command({"cmake", "--install", SUITE_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(0, install.exit_code) << install.out << install.err;
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    DialogShelf shelf;
    shelf.add("zenity", kZenity);
    const std::string kept = shelf.path() + "/index.";
    ASSERT_TRUE(write_file(shelf.path() + "/index", "#!/bin/sh\n'" + prefix / "bin/index" + "' \"$@\" >'" + kept +
                                                        "out' 2>&1\necho $? >'" + kept + "part'\nmv '" + kept +
                                                        "part' '" + kept + "exit'\n"));
    fs::permissions(shelf.path() + "/index", fs::perms::owner_all);

    std::vector<std::string> env = desktop(display.name(), shelf);
    env.push_back("XDG_DATA_DIRS=" + prefix / "share" + ":/usr/local/share:/usr/share");
    env.push_back("PATH=" + shelf.path() + ":/usr/bin:/bin");
    const std::string launch = "gio launch \"$1\" || exit 125\n"
                               "while [ ! -e \"$2\" ]; do sleep 0.1; done\nexit $(cat \"$2\")";
    const BoxRun box = run_answering({"/bin/sh", "-c", launch, "sh",
                                      prefix / "share/applications/orvane-pdf-index.desktop", kept + "exit"},
                                     env, display.name(), "Orvane PDF", "Return");
    ASSERT_TRUE(box.box_shown) << "no box titled Orvane PDF; " << box.run.err
                               << "zenity ran:" << describe(shelf.calls("zenity"));
    EXPECT_EQ(0, box.run.exit_code) << box.run.err;
    EXPECT_EQ("", read_file(kept + "out")) << "nothing on the streams nobody reads";
    const Calls calls = shelf.calls("zenity");
    ASSERT_EQ(1u, calls.size()) << "expected one box, got" << describe(calls);
    const RunResult help = run_command({prefix / "bin/index", "--help"});
    EXPECT_TRUE(has_args(calls[0], {"--info", "--title=Orvane PDF", "--text=" + help.out, "--no-markup", "--no-wrap"}))
        << describe(calls);
}

// Every program started with no files from the desktop shows its own help in
// a box (here kdialog's, KDE's, which only records), and nothing with files
// or from a terminal (see DesktopWithoutBoxes and CommandLine).
TEST(DesktopEntry, EveryProgramWithNoFilesShowsItsHelpInABox) {
    for (const char* program : {"folio", "sepia", "combine", "veil", "dozen", "index", "circle"}) {
        SCOPED_TRACE(program);
        DialogShelf shelf;
        shelf.add("kdialog");
        TempDir work;
        const RunResult run = run_command(bounded({suite_program(program)}), work.path(), desktop(":97", shelf));
        EXPECT_EQ(0, run.exit_code) << run.err;
        EXPECT_EQ("", run.out + run.err);
        const Calls calls = shelf.calls("kdialog");
        ASSERT_EQ(1u, calls.size()) << "expected one box, got" << describe(calls);
        ASSERT_EQ(4u, calls[0].size()) << describe(calls);
        EXPECT_EQ((std::vector<std::string>{"--title", "Orvane PDF", "--msgbox"}),
                  std::vector<std::string>(calls[0].begin(), calls[0].begin() + 3));
        EXPECT_EQ(0u, calls[0][3].find(std::string("<qt>Usage: ") + program + " ")) << calls[0][3];
        EXPECT_TRUE(list_folder(work.path()).empty());
    }
}

// veil restoring onto a file that exists asks in a box, the file's name above
// the question, in the user's language: captioned Restore in English, 復元 under
// a Japanese locale, with the suite's own Japanese question. The keyboard's
// answer decides, and Return takes the default, No.
TEST(DesktopOverwriteQuestion, TheKeyboardsAnswerDecidesAndNoIsTheDefault) {
    SKIP_WITHOUT_DESKTOP_TOOLS();
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const std::string english = "Overwrite the existing file?";
    const std::string japanese = plat::utf16_to_utf8(kOverwriteQuestion);
    struct Case {
        const char* locale;
        const char* key;
        bool replaced;
        std::string caption, question;
    };
    for (const Case& c : {Case{"C.UTF-8", "alt+y", true, "Restore", english},
                          Case{"C.UTF-8", "alt+n", false, "Restore", english},
                          Case{"C.UTF-8", "Return", false, "Restore", english},
                          Case{"ja_JP.UTF-8", "alt+y", true, plat::utf16_to_utf8(kOverwriteCaption), japanese},
                          Case{"ja_JP.UTF-8", "Return", false, plat::utf16_to_utf8(kOverwriteCaption), japanese}}) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        DialogShelf shelf;
        shelf.add("zenity", kZenity);
        TempDir work;
        const std::string file = work / "plan.txt";
        ASSERT_TRUE(write_file(file, "the hidden version\n"));
        ASSERT_EQ(0, run_command({suite_program("veil"), file}).exit_code);
        ASSERT_TRUE(PassesIndependentReaders(work / "plan.pdf"));
        ASSERT_TRUE(write_file(file, "newer work\n"));

        std::vector<std::string> env = desktop(display.name(), shelf);
        env.push_back(std::string("LC_ALL=") + c.locale);
        const BoxRun box =
            run_answering({suite_program("veil"), work / "plan.pdf"}, env, display.name(), c.caption, c.key);
        ASSERT_TRUE(box.box_shown) << "no box titled " << c.caption << "; zenity ran:" << describe(shelf.calls("zenity"));
        EXPECT_EQ(0, box.run.exit_code) << box.run.err;
        EXPECT_EQ("", box.run.err);
        EXPECT_EQ(c.replaced ? "the hidden version\n" : "newer work\n", read_file(file));
        const Calls calls = shelf.calls("zenity");
        ASSERT_EQ(1u, calls.size()) << "expected the question alone, got" << describe(calls);
        EXPECT_TRUE(has_args(calls[0], {"--question", "--title=" + c.caption, "--text=" + file + "\n" + c.question}));
    }
}

// circle over a text of the user's at its result's name, from the desktop: a
// Yes/No box under circle's caption names the file; Yes replaces it. With No
// (kdialog's answer here) the file is kept and a report names the chart's data.
TEST(DesktopReplaceQuestion, AFileTheSuiteDidNotWriteIsReplacedOnlyOnYes) {
    SKIP_WITHOUT_DESKTOP_TOOLS();
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const std::string mine = "the user's own sales report\n";
    TempDir work;
    ASSERT_TRUE(write_file(work / "sales.txt", "Sales\nNorth\n38\nSouth\n27\n"));
    const std::string question = work / "sales.pdf" + "\nOverwrite the existing file?";
    {
        ASSERT_TRUE(write_file(work / "sales.pdf", mine));
        DialogShelf shelf;
        shelf.add("zenity", kZenity);
        const BoxRun box = run_answering({suite_program("circle"), work / "sales.txt"}, desktop(display.name(), shelf),
                                         display.name(), "Circle Error", "alt+y");
        ASSERT_TRUE(box.box_shown) << "no box titled Circle Error; zenity ran:" << describe(shelf.calls("zenity"));
        EXPECT_EQ(0, box.run.exit_code) << box.run.err;
        const Calls calls = shelf.calls("zenity");
        ASSERT_EQ(1u, calls.size()) << "expected the question alone, got" << describe(calls);
        EXPECT_TRUE(has_args(calls[0], {"--question", "--title=Circle Error", "--text=" + question}));
        EXPECT_TRUE(PassesIndependentReaders(work / "sales.pdf"));
    }
    {
        ASSERT_TRUE(write_file(work / "sales.pdf", mine));
        DialogShelf shelf;
        shelf.add("kdialog", "", 1);  // No
        const RunResult run =
            run_command(bounded({suite_program("circle"), work / "sales.txt"}), "", desktop(":97", shelf));
        EXPECT_EQ(1, run.exit_code);
        EXPECT_EQ(mine, read_file(work / "sales.pdf"));
        const std::string report = work / "sales.txt" + ": a file this suite did not write has the result's name: kept";
        const Calls expected = {
            {"--title", "Circle Error", "--warningyesno",
             "<qt>" + work / "sales.pdf" + "<br/>Overwrite the existing file?</qt>"},
            {"--title", "Circle Error", "--error", "<qt>" + report + "</qt>"}};
        EXPECT_EQ(expected, shelf.calls("kdialog")) << describe(shelf.calls("kdialog"));
    }
}

// On a desktop without zenity (KDE's), kdialog shows the same boxes: the
// report as an error box whose text is always rich text, so that a name that
// looks like markup is shown as it is; the question as a warning Yes/No box,
// whose default is No, its answer kdialog's exit status.
TEST(DesktopKdialog, ShowsTheReportAsItIsAndItsAnswerDecides) {
    TempDir work;
    const std::string missing = work / "<b>&amp; photo.jpg";
    {
        DialogShelf shelf;
        shelf.add("kdialog");
        const RunResult folio = run_command(bounded({suite_program("folio"), missing}), "", desktop(":97", shelf));
        EXPECT_EQ(1, folio.exit_code);
        const std::string escaped = (work / "&lt;b&gt;&amp;amp; photo.jpg") + ": does not exist";
        const Calls expected = {{"--title", "Folio Error", "--error", "<qt>" + escaped + "</qt>"}};
        EXPECT_EQ(expected, shelf.calls("kdialog")) << describe(shelf.calls("kdialog"));
    }
    const std::string file = work / "plan.txt";
    for (const int answer : {0, 1}) {  // Yes, No
        SCOPED_TRACE(answer == 0 ? "Yes" : "No");
        ASSERT_TRUE(write_file(file, "the hidden version\n"));
        ASSERT_EQ(0, run_command({suite_program("veil"), file}).exit_code);
        ASSERT_TRUE(PassesIndependentReaders(work / "plan.pdf"));
        ASSERT_TRUE(write_file(file, "newer work\n"));
        DialogShelf shelf;
        shelf.add("kdialog", "", answer);
        const RunResult veil = run_command(bounded({suite_program("veil"), work / "plan.pdf"}), "",
                                           desktop(":97", shelf));
        EXPECT_EQ(0, veil.exit_code) << veil.err;
        EXPECT_EQ(answer == 0 ? "the hidden version\n" : "newer work\n", read_file(file));
        const std::string question = file + "<br/>Overwrite the existing file?";
        const Calls expected = {{"--title", "Restore", "--warningyesno", "<qt>" + question + "</qt>"}};
        EXPECT_EQ(expected, shelf.calls("kdialog")) << describe(shelf.calls("kdialog"));
    }
}

// Where no box may or can show, the run ends by itself as it always did: one
// line per report, the question asked on the terminal or not at all. With a
// notifier but no dialog program, a report is also a notification.
TEST(DesktopWithoutBoxes, NothingPopsUpOrWaitsWithoutATerminalsAbsenceOrADialogProgram) {
    struct Case {
        const char* name;
        bool terminal;         // every standard stream on a terminal
        bool display;          // DISPLAY set (to a display nobody serves: nothing may try it), else unset
        bool zenity;           // a zenity that only records
        bool notifier;         // a notify-send that only records
        bool notified;         // expected: the reports and no question went to notify-send
    };
    for (const Case& c : {Case{"from a terminal", true, true, true, true, false},
                          Case{"no display", false, false, true, true, false},
                          Case{"a notifier alone", false, true, false, true, true},
                          Case{"no dialog program at all", false, true, false, false, false}}) {
        SCOPED_TRACE(c.name);
        DialogShelf shelf;
        if (c.zenity) shelf.add("zenity");
        if (c.notifier) shelf.add("notify-send");
        std::vector<std::string> env = {"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "-u", "DISPLAY",
                                        "PATH=" + shelf.path()};
        if (c.display) env.push_back("DISPLAY=:97");
        TempDir work;
        const std::string missing = work / "missing.jpg";
        const std::string file = work / "plan.txt";
        ASSERT_TRUE(write_file(file, "the hidden version\n"));
        ASSERT_EQ(0, run_command({suite_program("veil"), file}).exit_code);
        ASSERT_TRUE(PassesIndependentReaders(work / "plan.pdf"));
        ASSERT_TRUE(write_file(file, "newer work\n"));

        auto run = [&](const std::vector<std::string>& argv, const std::string& answer) {
            std::vector<std::string> with_env = env;
            with_env.insert(with_env.end(), argv.begin(), argv.end());
            return c.terminal ? run_on_terminal(with_env, "[y/N]", answer) : run_command(bounded(with_env));
        };
        const RunResult folio = run({suite_program("folio"), missing}, "");
        EXPECT_EQ(1, folio.exit_code);
        EXPECT_NE(folio.err.find("Folio Error: " + missing), std::string::npos) << folio.err;
        // On a terminal the question is asked there and answered yes; elsewhere
        // nobody is asked, the file is kept and named.
        const RunResult veil = run({suite_program("veil"), work / "plan.pdf"}, "y\n");
        EXPECT_EQ(c.terminal ? 0 : 1, veil.exit_code) << veil.err;
        EXPECT_EQ(c.terminal ? "the hidden version\n" : "newer work\n", read_file(file));
        if (!c.terminal) {
            EXPECT_EQ("Veil Error: " + file + "\n", veil.err);
        }

        EXPECT_EQ(Calls{}, shelf.calls("zenity")) << describe(shelf.calls("zenity"));
        const Calls expected_notifications =
            c.notified ? Calls{{"--", "Folio Error", missing + ": does not exist"}, {"--", "Veil Error", file}} : Calls{};
        EXPECT_EQ(expected_notifications, shelf.calls("notify-send")) << describe(shelf.calls("notify-send"));
    }
}

}  // namespace
