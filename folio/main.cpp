// folio: every JPEG photograph on the command line becomes a PDF of one page
// exactly its size, colour-managed by its own profile, one given on the command
// line, or a default one from the data folder beside the program.
#include <string>
#include <vector>

#include "convert_photo.h"
#include "pdfwriter/existing_output.h"
#include "photo/icc.h"
#include "photo/jpeg_header.h"
#include "platform/out_of_memory.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "profile_slots.h"
#include "strings.h"
#include "usage_text.h"

namespace {

enum class ArgumentKind { other, profile, photo };

// The kind of an argument by its extension, without regard to case. Taken from
// the whole argument, so that a name too long to split is still reported.
ArgumentKind kind_of(const std::u16string& argument) {
    const std::size_t dot = argument.rfind(u'.');
    if (dot == std::u16string::npos) return ArgumentKind::other;
    for (std::size_t i = dot; i < argument.size(); ++i)
        if (plat::is_path_separator(argument[i])) return ArgumentKind::other;
    const char16_t* ext = argument.c_str() + dot;
    if (plat::equals_ignoring_case(ext, ".icc") || plat::equals_ignoring_case(ext, ".icm")) return ArgumentKind::profile;
    if (is_jpeg_extension(ext)) return ArgumentKind::photo;
    return ArgumentKind::other;
}

// The output path and title of one photograph, then its conversion.
bool convert_argument(const std::u16string& argument, const ProfileSlots& slots) {
    plat::PathParts parts;
    char16_t title[plat::kPathCapacity];
    char16_t output[plat::kPathCapacity];
    if (!plat::path_split(argument.c_str(), &parts) || !plat::path_title_and_pdf(parts, title, output)) return false;
    return convert_photo(output, argument.c_str(), title, slots) != 0;
}

int run(int argc, char** argv) {
    const std::vector<std::u16string> arguments = plat::command_line(argc, argv);
    if (arguments.empty()) return 0;
    if (plat::answer_usage_question(arguments, kFolioUsage, kFolioErrorCaption)) return 0;

    // Profiles first, so that a profile applies also to the photographs before it.
    ProfileSlots slots;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (kind_of(arguments[i]) == ArgumentKind::profile) slots_put(slots, icc_load_file(arguments[i].c_str()));

    // A default goes into its slot whatever its colour space.
    const char16_t* self = arguments[0].c_str();
    if (slots.gray == nullptr) slots.gray = icc_load_beside(self, plat::find_string(kFolioStrings, kStringGrayProfile));
    if (slots.rgb == nullptr) slots.rgb = icc_load_beside(self, plat::find_string(kFolioStrings, kStringRgbProfile));
    if (slots.cmyk == nullptr) slots.cmyk = icc_load_beside(self, plat::find_string(kFolioStrings, kStringCmykProfile));

    for (std::size_t i = 1; i < arguments.size(); ++i) {
        plat::clear_reason();
        if (kind_of(arguments[i]) != ArgumentKind::photo) {
            // Profiles were taken above and other files are passed over; a name that finds nothing is said.
            if (!arguments[i].empty()) plat::report_if_missing(kFolioErrorCaption, arguments[i].c_str(), arguments[i].c_str());
            continue;
        }
        if (!plat::within_memory([&] { return convert_argument(arguments[i], slots); }))
            plat::show_error(kFolioErrorCaption, arguments[i].c_str());
    }
    return plat::exit_code();
}

}  // namespace

int main(int argc, char** argv) {
    pdf_set_replace_question(plat::ask_to_replace);
    return plat::run_program(kFolioErrorCaption, run, argc, argv);
}
