// sepia: every colour photograph named on the command line becomes a one-page
// PDF beside it, seen through the data folder's round mask and toned by its profile.
#include <string>
#include <vector>

#include "convert_to_sepia.h"
#include "pdfwriter/existing_output.h"
#include "photo/icc.h"
#include "platform/out_of_memory.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "strings.h"
#include "usage_text.h"

namespace {

bool convert_argument(const char16_t* argument, const char16_t* mask_path, const unsigned char* profile) {
    plat::PathParts parts;
    char16_t title[plat::kPathCapacity];
    char16_t output_path[plat::kPathCapacity];
    if (!plat::path_split(argument, &parts) || !plat::path_title_and_pdf(parts, title, output_path)) return false;
    return convert_to_sepia(mask_path, title, argument, profile, output_path) != 0;
}

int run(int argc, char** argv) {
    std::vector<std::u16string> args = plat::command_line(argc, argv);
    if (args.empty()) return 0;
    if (plat::answer_usage_question(args, kSepiaUsage, sepia::kErrorCaption)) return 0;

    const OwnedProfile toning(icc_load_beside(args[0].c_str(), plat::find_string(sepia::kStrings, sepia::kIdProfile)));
    // An unbuildable mask path stays empty; the image writer then refuses it
    // and every photograph fails with its message.
    char16_t mask_path[plat::kPathCapacity];
    plat::path_beside(args[0].c_str(), plat::find_string(sepia::kStrings, sepia::kIdMask), mask_path);

    for (std::size_t i = 1; i < args.size(); ++i) {
        plat::clear_reason();
        if (plat::report_if_missing(sepia::kErrorCaption, args[i].c_str(), args[i].c_str())) continue;
        if (!plat::within_memory([&] { return convert_argument(args[i].c_str(), mask_path, toning.get()); }))
            plat::show_error(sepia::kErrorCaption, args[i].c_str());
    }
    return plat::exit_code();
}

}  // namespace

int main(int argc, char** argv) {
    pdf_set_replace_question(plat::ask_to_replace);
    return plat::run_program(sepia::kErrorCaption, run, argc, argv);
}
