/*
 * Builds the terminal usage text and answers the help and version command lines.
 * answer_usage_question handles only the bare command and a lone --help, -h or --version.
 * show_help pairs the printed text with the box text, read from IDS_HELP_BOX when the resources
 * have it. manual_line finds the manual page from the program's own path, installed form first.
 * The build must define SUITE_VERSION, or compiling stops.
 */
#include "usage.h"

#include "path.h"
#include "platform.h"
#include "string_list.h"

#ifndef SUITE_VERSION
#error "SUITE_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace plat {

namespace {

constexpr char16_t kVersion[] = u"" SUITE_VERSION;

// Only exact matches count, so "./--help" is a file name.
bool is_help(const std::u16string& argument) { return argument == u"--help" || argument == u"-h"; }

// The folder that holds `folder` ("/usr/lib/" for "/usr/lib/orvane-pdf/"),
// told from the path alone; empty at the top.
std::u16string parent_folder(const std::u16string& folder) {
    // First the trailing separators are skipped, then the last name. "/" or a bare "lib/" gives an
    // empty string.
    std::size_t end = folder.size();
    while (end > 0 && is_path_separator(folder[end - 1])) --end;
    while (end > 0 && !is_path_separator(folder[end - 1])) --end;
    return folder.substr(0, end);
}

bool is_file(const std::u16string& path) {
    const unsigned attributes = file_attributes(path.c_str());
    // Attributes of 0 mean nothing is there. A folder is not a file.
    return attributes != 0 && (attributes & attr_folder) == 0;
}

// How to read the manual page from where the program `self` runs: installed
// (<prefix>/lib/orvane-pdf/NAME beside <prefix>/share/man/man1/NAME.1.gz),
// `man` finds it; in the build (<build>/bin/NAME beside <build>/man/man1/NAME.1)
// it is read by its path. Empty where there is none.
std::u16string manual_line(const char16_t* self, const std::u16string& name) {
    PathParts parts;
    // A null `self`, or a path that cannot be split, gives no line.
    if (self == nullptr || !path_split(self, &parts)) return std::u16string();
    const std::u16string folder = std::u16string(parts.drive) + parts.dir;
    const std::u16string above = parent_folder(folder);
    // For /usr/lib/orvane-pdf/folio, above is /usr/lib/ and its parent is /usr/, so
    // /usr/share/man/man1/folio.1.gz is checked.
    if (!above.empty() && is_file(parent_folder(above) + u"share/man/man1/" + name + u".1.gz"))
        return u"See " + name + u"(1).\n";
    // For <build>/bin/folio, above is <build>/ and the page is <build>/man/man1/folio.1.
    const std::u16string built = above + u"man/man1/" + name + u".1";
    if (!above.empty() && is_file(built)) return u"Its manual page: man -l " + built + u"\n";
    return std::u16string();
}

void show_help(const ProgramUsage& usage, const char16_t* self, const char16_t* error_caption, bool asked) {
    // When no resource is found, the usage's own box text is shown.
    const char16_t* box_text = string_resource(IDS_HELP_BOX, usage.box_text);
    show_usage(usage_text(usage, error_caption, self).c_str(), box_text ? box_text : usage.box_text, asked);
}

}  // namespace

const char16_t* suite_version() { return kVersion; }

std::u16string usage_text(const ProgramUsage& usage, const char16_t* error_caption, const char16_t* self) {
    const std::u16string name = usage.name;
    // usage.text is inserted as it stands, so it must end with its own line feed.
    return u"Usage: " + name + u" " + usage.arguments + u"\n" +
           u"       " + name + u" --help | --version\n\n" +
           usage.text +
           u"Each argument that fails is named on standard error with the reason,\n"
           u"\"" + error_caption + u": ARGUMENT: REASON\", and the others are still handled.\n"
           u"Exit status: 0 when no argument was reported, 1 when at least one was.\n"
           u"A file named like an option is reached as ./--help.\n" +
           manual_line(self, name);
}

bool answer_usage_question(const std::vector<std::u16string>& args, const ProgramUsage& usage,
                           const char16_t* error_caption) {
    // args[0] is the program's path, so size 1 means no argument at all. The help is shown with
    // `asked` false.
    if (args.size() == 1) {
        show_help(usage, args[0].c_str(), error_caption, false);
        return true;
    }
    // Three or more entries are never answered here, even when one of them is --help.
    if (args.size() != 2) return false;
    if (is_help(args[1])) {
        show_help(usage, args[0].c_str(), error_caption, true);
        return true;
    }
    if (args[1] == u"--version") {
        // The same name-and-version line serves the terminal and the box.
        const std::u16string version = std::u16string(usage.name) + u" " + kVersion + u"\n";
        show_usage(version.c_str(), version.c_str(), true);
        return true;
    }
    return false;
}

}  // namespace plat
