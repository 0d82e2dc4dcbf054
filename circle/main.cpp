// circle: every data file named on the command line becomes a pie chart PDF
// beside it, named after it with the extension .pdf.
#include <string>
#include <vector>

#include "make_chart.h"
#include "pdfwriter/existing_output.h"
#include "platform/out_of_memory.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "strings.h"
#include "usage_text.h"

namespace {

// A data file whose chart would replace the data file itself (one named
// *.pdf, in any case, which Windows takes for the same name) is refused.
bool output_is_input(const plat::PathParts& parts) { return plat::equals_ignoring_case(parts.ext, ".pdf"); }

int chart_argument(const char16_t* argument) {
    plat::PathParts parts;
    if (!plat::path_split(argument, &parts)) return 0;
    if (output_is_input(parts)) {
        plat::note_reason(plat::Reason::not_chart_data);  // a document, whose chart would be written over it
        return 0;
    }
    char16_t output[plat::kPathCapacity];
    char16_t title[plat::kPathCapacity];
    if (!plat::path_title_and_pdf(parts, title, output)) return 0;
    return make_chart(argument, title, output);
}

int run(int argc, char** argv) {
    const std::vector<std::u16string> args = plat::command_line(argc, argv);
    const char16_t* caption = plat::find_string(circle_text::kStrings, circle_text::kErrorCaption);
    if (plat::answer_usage_question(args, kCircleUsage, caption)) return 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        plat::clear_reason();
        if (!plat::within_memory([&] { return chart_argument(args[i].c_str()); })) plat::show_error(caption, args[i].c_str());
    }
    return plat::exit_code();
}

}  // namespace

int main(int argc, char** argv) {
    pdf_set_replace_question(plat::ask_to_replace);
    return plat::run_program(plat::find_string(circle_text::kStrings, circle_text::kErrorCaption), run, argc, argv);
}
