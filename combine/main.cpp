// combine: every folder becomes one document of its photographs beside it, and
// every document of the suite becomes a folder of the JPEG files it holds.
#include <string>
#include <vector>

#include "arguments.h"
#include "folder_to_document.h"
#include "pdfreader/reader.h"
#include "pdfwriter/existing_output.h"
#include "photo/icc.h"
#include "platform/interruption.h"
#include "platform/out_of_memory.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "strings.h"
#include "usage_text.h"

namespace {

void report(const std::u16string& text) { plat::show_error(kCombineError, text.c_str()); }

// With nobody to ask, the file is kept and named, so that the run does not pass for whole.
bool ask_overwrite(const char16_t* path) {
    const plat::Answer answer = plat::ask_yes_no(kOverwriteCaption, path, kOverwriteQuestion);
    if (answer == plat::Answer::not_asked) report(path);
    return answer == plat::Answer::yes;
}

// `shown` is the argument as given, for messages; `path` the same made absolute,
// since every folder and extraction changes the current directory.
void handle_argument(const std::u16string& shown, const std::u16string& path, const DataProfiles& profiles) {
    // "." and ".." at the end name a folder by its own name: "combine ." in trip writes trip.pdf.
    const std::u16string target = plat::path_without_final_dots(without_trailing_separators(path));
    if (target.empty()) {  // "zzz/.." with no zzz
        plat::note_reason(plat::Reason::missing);
        report(shown);
        return;
    }
    if (plat::report_if_missing(kCombineError, target.c_str(), shown.c_str())) return;
    ArgumentPaths full = split_argument(target);
    unsigned attributes = plat::file_attributes(target.c_str());
    if (attributes & plat::attr_folder) {
        // trip.2003 gives trip.pdf beside it, titled trip; a drive's root D:\ gives
        // D:\.pdf with an empty title.
        std::u16string output = full.stem + u".pdf";
        FolderLeftOut left_out;
        const int written = folder_to_document(full.base.c_str(), output.c_str(), target.c_str(), profiles, &left_out);
        // A photo that is there but could not be taken is missing from the
        // document: each is named, by its path as the folder was given.
        report_left_out(left_out, [&shown](const std::u16string& name) {
            report(plat::path_in_folder(shown, name.c_str()));
        });
        if (!written) {
            report(shown);
        } else if (left_out.beyond_capacity) {  // written, but without every photo
            plat::note_reason(plat::Reason::too_many_photos);
            report(shown);
        }
        return;
    }
    if (!plat::equals_ignoring_case(full.ext.c_str(), ".pdf")) return;  // anything else is ignored

    // Report.PDF is taken apart into a new folder Report beside it.
    const std::u16string& folder = full.stem;
    const std::u16string shown_folder = split_argument(without_trailing_separators(shown)).stem;
    // Interrupted, the extraction takes its new folder away again with its files.
    plat::RemovalRecord created;
    if (plat::file_attributes(folder.c_str()) != 0) {
        plat::note_reason(plat::Reason::folder_exists);
        report(shown_folder);
        return;
    }
    if (!plat::dir_create_recorded(folder.c_str(), created)) {
        plat::note_reason(plat::Reason::unwritable);
        report(shown_folder);
        return;
    }
    if (pdf_extract_pages(target.c_str(), folder.c_str(), 0, ask_overwrite) > 0) return;
    plat::dir_remove(folder.c_str());  // only while it is still empty
    report(shown);
}

int run(int argc, char** argv) {
    std::vector<std::u16string> args = plat::command_line(argc, argv);
    if (plat::answer_usage_question(args, kCombineUsage, kCombineError)) return 0;
    // Relative arguments mean what they meant where combine was started.
    const std::vector<std::u16string> full = plat::full_paths(args);

    const auto load = [&args](int id) {
        return args.empty() ? nullptr : icc_load_beside(args[0].c_str(), plat::find_string(kCombineStrings, id));
    };
    const OwnedProfile rgb(load(IDS_DEFAULT_PROFILE)), gray(load(IDS_COMBINE_GRAY_PROFILE)),
        cmyk(load(IDS_COMBINE_CMYK_PROFILE));
    DataProfiles profiles;
    profiles.gray = gray.get();
    profiles.rgb = rgb.get();
    profiles.cmyk = cmyk.get();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].empty()) continue;  // names nothing
        plat::clear_reason();
        // Too deep to be named whole: a folder there could be neither found nor written beside.
        if (full[i].empty()) {
            plat::note_reason(plat::Reason::path_too_long);
            report(args[i]);
        } else if (!plat::within_memory([&] {
                       handle_argument(args[i], full[i], profiles);
                       return true;
                   })) {
            report(args[i]);
        }
    }
    return plat::exit_code();
}

}  // namespace

int main(int argc, char** argv) {
    pdf_set_replace_question(plat::ask_to_replace);
    return plat::run_program(kCombineError, run, argc, argv);
}
