// index: every folder named on the command line gets a contact sheet
// "index.pdf" inside it that shows its photographs by reference.
#include <string>
#include <vector>

#include "make_index.h"
#include "pdfwriter/existing_output.h"
#include "photo/icc.h"
#include "platform/out_of_memory.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "platform/workers.h"
#include "strings.h"
#include "usage_text.h"

namespace {

int index_folder(const char16_t* folder, const DataProfiles& profiles, FolderLeftOut* left_out) {
    plat::PathParts parts;
    char16_t title[plat::kPathCapacity];
    if (!plat::path_split(folder, &parts) || !plat::path_join(title, parts.base, parts.ext)) return 0;
    return make_index(title, plat::find_string(index_text::kStrings, index_text::kOutputName), folder, profiles,
                      left_out, plat::worker_count());
}

int run(int argc, char** argv) {
    const std::vector<std::u16string> args = plat::command_line(argc, argv);
    if (args.empty()) return 0;
    const auto load = [&args](int id) {
        return icc_load_beside(args[0].c_str(), plat::find_string(index_text::kStrings, id));
    };
    const OwnedProfile rgb(load(index_text::kProfilePath)), gray(load(index_text::kGrayProfilePath)),
        cmyk(load(index_text::kCmykProfilePath));
    DataProfiles profiles;
    profiles.gray = gray.get();
    profiles.rgb = rgb.get();
    profiles.cmyk = cmyk.get();
    const char16_t* caption = plat::find_string(index_text::kStrings, index_text::kErrorCaption);
    if (plat::answer_usage_question(args, kIndexUsage, caption)) return 0;

    // Relative folders mean what they meant where index was started, also after
    // an earlier folder was entered to be indexed.
    const std::vector<std::u16string> full = plat::full_paths(args);
    for (std::size_t i = 1; i < args.size(); ++i) {
        // "index ." in trip gives a sheet titled trip. An argument too deep to be
        // named whole, or ending in ".." where the system finds nothing ("zzz/.."
        // with no zzz), cannot be told a folder or not: it is reported.
        const std::u16string folder = plat::path_without_final_dots(full[i]);
        plat::clear_reason();
        if (folder.empty()) {
            if (!full[i].empty()) plat::note_reason(plat::Reason::missing);
            if (!args[i].empty()) plat::show_error(caption, args[i].c_str());
            continue;
        }
        if (plat::report_if_missing(caption, folder.c_str(), args[i].c_str())) continue;
        if (!(plat::file_attributes(folder.c_str()) & plat::attr_folder)) continue;  // a file: not index's
        FolderLeftOut left_out;
        const int written = plat::within_memory([&] { return index_folder(folder.c_str(), profiles, &left_out); });
        // A photo that is there but could not be taken has no cell: each is
        // named, by its path as the folder was given.
        report_left_out(left_out, [&](const std::u16string& name) {
            plat::show_error(caption, plat::path_in_folder(args[i], name.c_str()).c_str());
        });
        if (!written) {
            plat::show_error(caption, args[i].c_str());
        } else if (left_out.beyond_capacity) {  // written, but without every photo
            plat::note_reason(plat::Reason::too_many_photos);
            plat::show_error(caption, args[i].c_str());
        }
    }
    return plat::exit_code();
}

}  // namespace

int main(int argc, char** argv) {
    pdf_set_replace_question(plat::ask_to_replace);
    return plat::run_program(plat::find_string(index_text::kStrings, index_text::kErrorCaption), run, argc, argv);
}
