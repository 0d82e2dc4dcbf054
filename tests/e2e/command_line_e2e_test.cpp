// The command line that answers: --help, -h and --version as the only argument,
// the usage on a terminal when no argument is given, everything else handled as
// before; and each program's manual page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The programs each loop covers. caption assumes each name starts with a lowercase ASCII letter.
const char* const kPrograms[] = {"folio", "sepia", "combine", "veil", "dozen", "index", "circle"};

// Builds the prefix of every error line by shifting the first letter to upper case, e.g. "circle"
// becomes "Circle Error".
std::string caption(const std::string& program) {
    return std::string(1, static_cast<char>(program[0] - 'a' + 'A')) + program.substr(1) + " Error";
}

// compare with a count of head.size() returns nonzero when text is shorter than head, so a short
// text never matches. An empty head always matches.
bool starts_with(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// Each program gets a fresh, empty temp folder, so the final listing shows whether --help, -h or
// --version wrote anything.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    for (const std::string program : kPrograms) {
        SCOPED_TRACE(program);
        TempDir dir;
        for (const char* option : {"--help", "-h"}) {
            const RunResult run = run_command({suite_program(program), option}, dir.path());
            EXPECT_EQ(0, run.exit_code) << option;
            EXPECT_EQ("", run.err) << option;
            // The space after the name makes it a whole word: "Usage: folio " fails for "Usage:
            // foliox".
            EXPECT_TRUE(starts_with(run.out, "Usage: " + program + " ")) << option << " printed:\n" << run.out;
            // The manual page of the build, by its path: `man folio` finds none before installing.
            const std::vector<std::string> parts = {
                "Results: ", "Exit status: 0", "\"" + caption(program) + ": ARGUMENT: REASON\"", "./--help",
                "man -l " SUITE_BUILD_DIR "/man/man1/" + program + ".1\n"};
            // Each part may appear anywhere in the help text. Their order is not checked.
            for (const std::string& part : parts)
                EXPECT_NE(std::string::npos, run.out.find(part)) << option << ": no \"" << part << "\" in:\n" << run.out;
            // "folio(1)" would point to an installed page, but the help must name the build's page
            // by its path.
            EXPECT_EQ(std::string::npos, run.out.find(program + "(1)")) << "no installed page to see:\n" << run.out;
        }
        const RunResult version = run_command({suite_program(program), "--version"}, dir.path());
        EXPECT_EQ(0, version.exit_code);
        // SUITE_VERSION is a string literal joined at compile time, so the whole output must match
        // exactly, including the one newline.
        EXPECT_EQ(program + " " SUITE_VERSION "\n", version.out);
        EXPECT_EQ("", version.err);
        EXPECT_TRUE(list_folder(dir.path()).empty()) << "an answered question writes nothing";
    }
}

TEST(CommandLine, WithoutArgumentsTheUsageShowsOnlyOnATerminal) {
    for (const std::string program : kPrograms) {
        SCOPED_TRACE(program);
        TempDir dir;
        // Without a terminal, the run with no arguments must stay silent and succeed, as it did
        // before.
        const RunResult piped = run_command({suite_program(program)}, dir.path());
        EXPECT_EQ(0, piped.exit_code);
        EXPECT_EQ("", piped.out) << "a script sees nothing new";
        EXPECT_EQ("", piped.err) << "a script sees nothing new";
        const RunResult terminal = run_on_terminal({suite_program(program)}, "\x01never", "", dir.path());
        EXPECT_EQ(0, terminal.exit_code);
        // On a terminal, the usage goes to standard error, not standard output.
        EXPECT_NE(std::string::npos, terminal.err.find("Usage: " + program + " ")) << terminal.err;
        EXPECT_TRUE(list_folder(dir.path()).empty());
    }
}

// Options are only questions when they stand alone: anywhere else they are
// arguments like any other, and ./--help reaches a file of that name.
TEST(CommandLine, OptionsAmongOtherArgumentsAreHandledAsBefore) {
    // One folder serves every case. Its files are named like the options, so an option that stands
    // among other arguments must reach them as files.
    TempDir dir;
    const std::string chart = "Sales\nNorth\n60\nSouth\n40\n";
    ASSERT_TRUE(write_file(dir / "--help", chart));
    // This "-h" holds text rather than chart data; veil still takes it in the third case.
    ASSERT_TRUE(write_file(dir / "-h", "secret"));
    ASSERT_TRUE(write_file(dir / "sales.txt", chart));
    struct Case {
        std::vector<std::string> argv;
        int exit_code;
        std::vector<std::string> errors;
        // The names each run adds, in the order list_folder returns them.
        std::vector<std::string> written;  // new files in the folder
    } cases[] = {
        {{"circle", "./--help"}, 0, {}, {"--help.pdf"}},
        {{"circle", "--help", "sales.txt"}, 0, {}, {"--help.pdf", "sales.pdf"}},
        {{"veil", "./-h"}, 0, {}, {"-h.pdf"}},
        {{"sepia", "--help", "--version"}, 1, {"Sepia Error: --help: not a JPEG photograph", "Sepia Error: --version: does not exist"}, {}},
        {{"sepia", "./--help"}, 1, {"Sepia Error: ./--help: not a JPEG photograph"}, {}},
        {{"dozen", "-h", "-h"}, 1, {"Dozen Error: -h: not a JPEG photograph", "Dozen Error: -h: not a JPEG photograph"}, {}},
        {{"folio", "--help", "--help"}, 0, {}, {}},
        {{"circle", "--HELP"}, 1, {"Circle Error: --HELP: does not exist"}, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.argv) shown += a + " ";
        SCOPED_TRACE(shown);
        const std::vector<std::string> before = list_folder(dir.path());
        std::vector<std::string> argv = c.argv;
        // Only the program name is replaced by its build path. The other arguments pass verbatim,
        // options included.
        argv[0] = suite_program(argv[0]);
        const RunResult run = run_command(argv, dir.path());
        EXPECT_EQ(c.exit_code, run.exit_code);
        // No case prints usage, because in each one the options stand among other arguments or are
        // repeated.
        EXPECT_EQ("", run.out) << "no usage text";
        EXPECT_EQ(c.errors, error_lines(run));
        std::vector<std::string> written;
        for (const std::string& name : list_folder(dir.path())) {
            // Names present before the run are skipped, so the three setup files survive for the
            // next case.
            if (std::find(before.begin(), before.end(), name) != before.end()) continue;
            written.push_back(name);
            // Removing the new files keeps the next case's "before" listing identical to this one.
            fs::remove(dir / name);
        }
        // The comparison depends on order, e.g. {"--help.pdf", "sales.pdf"} for circle --help
        // sales.txt.
        EXPECT_EQ(c.written, written);
    }
}

// A name that finds nothing is a typo, never meant: every program says so and
// goes on, also where it passes over the files it does not take (folio's
// other files, combine's files that are no PDF, index's files).
TEST(CommandLine, EveryProgramReportsAnArgumentThatDoesNotExist) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "notes.txt", "not a photo\n"));
    fs::create_directory(dir / "trip");
    struct Case {
        std::vector<std::string> argv;
        std::vector<std::string> missing;  // reported, in this order
    } cases[] = {
        {{"folio", "nothere", "typo.jpg", "gone.icc", "notes.txt"}, {"nothere", "typo.jpg", "gone.icc"}},
        {{"sepia", "nothere", "typo.jpg"}, {"nothere", "typo.jpg"}},
        {{"dozen", "nothere", "typo.jpeg"}, {"nothere", "typo.jpeg"}},
        {{"combine", "nothere", "notes.txt", "typo.pdf", "gone/"}, {"nothere", "typo.pdf", "gone/"}},
        {{"index", "nothere", "notes.txt", "gone/."}, {"nothere", "gone/."}},
        {{"veil", "nothere", "typo.pdf"}, {"nothere", "typo.pdf"}},
        {{"circle", "nothere.txt"}, {"nothere.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[0]);
        std::vector<std::string> argv = c.argv;
        argv[0] = suite_program(argv[0]);
        const RunResult run = run_command(argv, dir.path());
        EXPECT_EQ(1, run.exit_code);
        EXPECT_EQ("", run.out);
        std::vector<std::string> expected;
        // Builds the expected lines from the program's caption, e.g. combine with "gone/" gives
        // "Combine Error: gone/: does not exist".
        for (const std::string& name : c.missing) expected.push_back(caption(c.argv[0]) + ": " + name + ": does not exist");
        EXPECT_EQ(expected, error_lines(run));
        // A failed argument must not leave a partial output behind, for any program.
        EXPECT_EQ((std::vector<std::string>{"notes.txt", "trip"}), list_folder(dir.path())) << "nothing written";
    }
}

// The page is read from the build tree, so no install is needed.
TEST(CommandLine, EveryProgramHasAManualPageThatGroffReadsWithoutWarnings) {
    for (const std::string program : kPrograms) {
        SCOPED_TRACE(program);
        const std::string page = std::string(SUITE_BUILD_DIR) + "/man/man1/" + program + ".1";
        const std::string text = read_file(page);
        // An empty read counts as missing. Being an ASSERT, it ends the whole test, so later
        // programs go unchecked.
        ASSERT_FALSE(text.empty()) << page << " is missing";
        EXPECT_NE(std::string::npos, text.find("\"Orvane PDF suite " SUITE_VERSION "\"")) << "the version in .TH";
        // The C++ "\\-" is roff's escaped hyphen "\-", which the NAME line needs between the name
        // and the description.
        const std::vector<std::string> sections = {".SH NAME\n" + program + " \\- ", ".SH SYNOPSIS", ".SH DESCRIPTION",
                                                   ".SH EXIT STATUS"};
        for (const std::string& section : sections)
            EXPECT_NE(std::string::npos, text.find(section)) << "no " << section;
        // -ww turns on all warnings and -z discards the output, so any text on standard error is a
        // warning.
        const RunResult lint = run_command({"groff", "-man", "-ww", "-z", page});
        EXPECT_EQ(0, lint.exit_code);
        EXPECT_EQ("", lint.err) << "groff warns";
        // -P -cbou makes the tty output plain letters without overstrike or escape sequences, so
        // find can match the heading text.
        const RunResult shown = run_command({"groff", "-man", "-Tutf8", "-P", "-cbou", page});
        EXPECT_NE(std::string::npos, shown.out.find("EXIT STATUS")) << shown.err;
    }
}

}  // namespace
