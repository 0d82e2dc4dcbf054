// sepia: every colour photograph named on the command line becomes a one-page
// PDF beside it, seen through the data folder's round mask and toned by its profile.
#include <string>
#include <vector>

#include "convert_to_sepia.h"
#include "pdfwriter/icc.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "strings.h"

namespace {

// Frees the toning profile however the run ends.
struct LoadedProfile {
    IccProfile profile = nullptr;
    ~LoadedProfile() { icc_free(profile); }
};

bool convert_argument(const char16_t* argument, const char16_t* mask_path, const unsigned char* profile) {
    plat::PathParts parts;
    if (!plat::path_split(argument, &parts)) return false;
    char16_t title[plat::kPathCapacity];
    char16_t output_path[plat::kPathCapacity];
    if (!plat::path_join(title, parts.base, parts.ext)) return false;
    if (!plat::path_join(output_path, parts.drive, parts.dir, parts.base, u".pdf")) return false;
    return convert_to_sepia(mask_path, title, argument, profile, output_path) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::u16string> args = plat::command_line(argc, argv);
    if (args.empty()) return 0;

    LoadedProfile toning;
    char16_t mask_path[plat::kPathCapacity] = {};
    plat::PathParts self;
    if (plat::path_split(args[0].c_str(), &self)) {
        char16_t profile_path[plat::kPathCapacity];
        if (plat::path_join(profile_path, self.drive, self.dir, plat::find_string(sepia::kStrings, sepia::kIdProfile)))
            toning.profile = icc_load_file(profile_path);
        // An unbuildable mask path stays empty; the image writer then refuses it
        // and every photograph fails with its message.
        plat::path_join(mask_path, self.drive, self.dir, plat::find_string(sepia::kStrings, sepia::kIdMask));
    }

    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!convert_argument(args[i].c_str(), mask_path, toning.profile))
            plat::show_error(sepia::kErrorCaption, args[i].c_str());
    }
    return 0;
}
