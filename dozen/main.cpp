// dozen: every photograph named on the command line becomes a 10 x 15 cm sheet
// beside it, twelve copies of 3 x 3.5 cm with crosses to cut along.
#include <string>
#include <vector>

#include "make_sheet.h"
#include "pdfwriter/existing_output.h"
#include "photo/icc.h"
#include "platform/out_of_memory.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "strings.h"
#include "usage_text.h"

namespace {

bool convert_argument(const char16_t* argument, const unsigned char* gray_default, const unsigned char* rgb_default) {
    plat::PathParts parts;
    char16_t title[plat::kPathCapacity];
    char16_t output_path[plat::kPathCapacity];
    if (!plat::path_split(argument, &parts) || !plat::path_title_and_pdf(parts, title, output_path)) return false;
    return make_sheet(gray_default, title, argument, output_path, rgb_default) != 0;
}

int run(int argc, char** argv) {
    std::vector<std::u16string> args = plat::command_line(argc, argv);
    if (args.empty()) return 0;
    if (plat::answer_usage_question(args, kDozenUsage, dozen::kErrorCaption)) return 0;

    const char16_t* self = args[0].c_str();
    const OwnedProfile gray_default(icc_load_beside(self, plat::find_string(dozen::kStrings, dozen::kIdGrayProfile)));
    const OwnedProfile rgb_default(icc_load_beside(self, plat::find_string(dozen::kStrings, dozen::kIdRgbProfile)));

    for (std::size_t i = 1; i < args.size(); ++i) {
        plat::clear_reason();
        if (plat::report_if_missing(dozen::kErrorCaption, args[i].c_str(), args[i].c_str())) continue;
        if (!plat::within_memory([&] { return convert_argument(args[i].c_str(), gray_default.get(), rgb_default.get()); }))
            plat::show_error(dozen::kErrorCaption, args[i].c_str());
    }
    return plat::exit_code();
}

}  // namespace

int main(int argc, char** argv) {
    pdf_set_replace_question(plat::ask_to_replace);
    return plat::run_program(dozen::kErrorCaption, run, argc, argv);
}
