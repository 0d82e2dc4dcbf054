// veil: every file named on the command line becomes a document that hides its
// bytes in an image mask; the first document named gives its file back, and
// ends the run.
#include <string>
#include <vector>

#include "hide.h"
#include "pdfwriter/existing_output.h"
#include "platform/out_of_memory.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "restore.h"
#include "strings.h"
#include "usage_text.h"

namespace {

bool has_pdf_extension(const plat::PathParts& parts) { return plat::equals_ignoring_case(parts.ext, ".pdf"); }

// The last four units decide it as well, for an argument too long to split.
bool ends_with_pdf(const std::u16string& argument) {
    return argument.size() >= 4 && plat::equals_ignoring_case(argument.c_str() + argument.size() - 4, ".pdf");
}

int restore_argument(const char16_t* argument, const plat::PathParts& parts) {
    char16_t folder[plat::kPathCapacity];
    return plat::path_join(folder, parts.drive, parts.dir) && restore_document(argument, folder);
}

int hide_argument(const char16_t* argument, const plat::PathParts& parts) {
    char16_t name[plat::kPathCapacity];
    char16_t output[plat::kPathCapacity];
    return plat::path_title_and_pdf(parts, name, output) && hide_file(argument, output, name);
}

int run(int argc, char** argv) {
    const std::vector<std::u16string> arguments = plat::command_line(argc, argv);
    const char16_t* caption = plat::find_string(kVeilStrings, IDS_VEIL_ERROR_CAPTION);
    if (plat::answer_usage_question(arguments, kVeilUsage, caption)) return 0;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const char16_t* argument = arguments[i].c_str();
        plat::clear_reason();
        plat::PathParts parts;
        const bool split = plat::path_split(argument, &parts);
        if (split ? has_pdf_extension(parts) : ends_with_pdf(arguments[i])) {
            if (!split || !plat::within_memory([&] { return restore_argument(argument, parts); }))
                plat::show_error(caption, argument);
            break;  // the first document ends the run, restored or not
        }
        if (!split || !plat::within_memory([&] { return hide_argument(argument, parts); }))
            plat::show_error(caption, argument);
    }
    return plat::exit_code();
}

}  // namespace

int main(int argc, char** argv) {
    pdf_set_replace_question(plat::ask_to_replace);
    return plat::run_program(plat::find_string(kVeilStrings, IDS_VEIL_ERROR_CAPTION), run, argc, argv);
}
