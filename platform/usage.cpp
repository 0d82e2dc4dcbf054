#include "usage.h"

#include "platform.h"
#include "string_list.h"

#ifndef SUITE_VERSION
#error "SUITE_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace plat {

namespace {

constexpr char16_t kVersion[] = u"" SUITE_VERSION;

bool is_help(const std::u16string& argument) { return argument == u"--help" || argument == u"-h"; }

void show_help(const ProgramUsage& usage, const char16_t* error_caption, bool asked) {
    const char16_t* box_text = string_resource(IDS_HELP_BOX, usage.box_text);
    show_usage(usage_text(usage, error_caption).c_str(), box_text ? box_text : usage.box_text, asked);
}

}  // namespace

const char16_t* suite_version() { return kVersion; }

std::u16string usage_text(const ProgramUsage& usage, const char16_t* error_caption) {
    const std::u16string name = usage.name;
    return u"Usage: " + name + u" " + usage.arguments + u"\n" +
           u"       " + name + u" --help | --version\n\n" +
           usage.text +
           u"Each argument that fails is named on standard error (\"" + error_caption + u": ARGUMENT\")\n"
           u"and the others are still handled.\n"
           u"Exit status: 0 when no argument was reported, 1 when at least one was.\n"
           u"A file named like an option is reached as ./--help. See " + name + u"(1).\n";
}

bool answer_usage_question(const std::vector<std::u16string>& args, const ProgramUsage& usage,
                           const char16_t* error_caption) {
    if (args.size() == 1) {
        show_help(usage, error_caption, false);
        return true;
    }
    if (args.size() != 2) return false;
    if (is_help(args[1])) {
        show_help(usage, error_caption, true);
        return true;
    }
    if (args[1] == u"--version") {
        const std::u16string version = std::u16string(usage.name) + u" " + kVersion + u"\n";
        show_usage(version.c_str(), version.c_str(), true);
        return true;
    }
    return false;
}

}  // namespace plat
