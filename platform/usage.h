// The questions a command line can ask about a program instead of naming its
// inputs: its usage and its version. One check and one layout serve all seven
// programs; each brings its own texts.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct ProgramUsage {
    const char16_t* name;       // "folio"
    const char16_t* arguments;  // "PHOTO.jpg... [PROFILE.icc]..."
    const char16_t* text;       // what it does and where its results go, lines ending in '\n'
    // What --help shows in a box: what to drop on the program, where its
    // results go, how a failure is shown. Paragraphs separated by a blank line
    // and not broken into lines (the box wraps them). The program's
    // IDS_HELP_BOX string, so that Windows reads it from the STRINGTABLE.
    const char16_t* box_text;
};

// Answers a command line that names no input: "--help" or "-h" as the only
// argument prints the usage, "--version" the program's name and the suite's
// version, and no argument at all prints the usage where a person at a
// terminal sees it. True when the command line was answered so; the program
// then ends with exit code 0. Any other command line (one of these among other
// arguments, or a file named "--help" given as "./--help") is the program's to
// handle. `error_caption` is how the program's reports begin ("Folio Error").
bool answer_usage_question(const std::vector<std::u16string>& args, const ProgramUsage& usage,
                           const char16_t* error_caption);

// The whole usage text as printed on a terminal; `self`, the program's own
// path, tells where its manual page is.
std::u16string usage_text(const ProgramUsage& usage, const char16_t* error_caption, const char16_t* self);

// The suite's version, "major.minor.patch".
const char16_t* suite_version();

}  // namespace plat
