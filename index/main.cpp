// index: every folder named on the command line gets a contact sheet
// "index.pdf" inside it that shows its photographs by reference.
#include <string>
#include <vector>

#include "make_index.h"
#include "pdfwriter/icc.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "strings.h"

namespace {

IccProfile load_profile(const char16_t* program_path) {
    plat::PathParts parts;
    if (!plat::path_split(program_path, &parts)) return nullptr;
    char16_t path[plat::kPathCapacity];
    if (!plat::path_join(path, parts.drive, parts.dir, plat::find_string(index_text::kStrings, index_text::kProfilePath)))
        return nullptr;
    return icc_load_file(path);
}

int index_folder(const char16_t* folder, const unsigned char* profile) {
    plat::PathParts parts;
    char16_t title[plat::kPathCapacity];
    if (!plat::path_split(folder, &parts) || !plat::path_join(title, parts.base, parts.ext)) return 0;
    return make_index(title, plat::find_string(index_text::kStrings, index_text::kOutputName), folder, profile);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::u16string> args = plat::command_line(argc, argv);
    if (args.empty()) return 0;
    IccProfile profile = load_profile(args[0].c_str());
    const char16_t* caption = plat::find_string(index_text::kStrings, index_text::kErrorCaption);

    // Every folder is named relative to where the program started, also after
    // an earlier folder was entered to be indexed.
    plat::SavedDirectory start;
    const bool saved = plat::dir_save(start);
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (saved) plat::dir_restore(start);
        const unsigned attributes = plat::file_attributes(args[i].c_str());
        if (!(attributes & plat::attr_folder)) continue;
        if (!index_folder(args[i].c_str(), profile)) plat::show_error(caption, args[i].c_str());
    }
    icc_free(profile);
    return 0;
}
