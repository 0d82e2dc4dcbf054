// dozen: every photograph named on the command line becomes a 10 x 15 cm sheet
// beside it, twelve copies of 3 x 3.5 cm with crosses to cut along.
#include <string>
#include <vector>

#include "make_sheet.h"
#include "pdfwriter/icc.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "strings.h"

namespace {

// Frees a default profile however the run ends.
struct LoadedProfile {
    IccProfile profile = nullptr;
    ~LoadedProfile() { icc_free(profile); }
};

IccProfile load_data_profile(const plat::PathParts& self, int id) {
    char16_t path[plat::kPathCapacity];
    if (!plat::path_join(path, self.drive, self.dir, plat::find_string(dozen::kStrings, id))) return nullptr;
    return icc_load_file(path);
}

bool convert_argument(const char16_t* argument, const unsigned char* gray_default, const unsigned char* rgb_default) {
    plat::PathParts parts;
    if (!plat::path_split(argument, &parts)) return false;
    char16_t title[plat::kPathCapacity];
    char16_t output_path[plat::kPathCapacity];
    if (!plat::path_join(title, parts.base, parts.ext)) return false;
    if (!plat::path_join(output_path, parts.drive, parts.dir, parts.base, u".pdf")) return false;
    return make_sheet(gray_default, title, argument, output_path, rgb_default) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::u16string> args = plat::command_line(argc, argv);
    if (args.empty()) return 0;

    LoadedProfile gray_default;
    LoadedProfile rgb_default;
    plat::PathParts self;
    if (plat::path_split(args[0].c_str(), &self)) {
        gray_default.profile = load_data_profile(self, dozen::kIdGrayProfile);
        rgb_default.profile = load_data_profile(self, dozen::kIdRgbProfile);
    }

    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!convert_argument(args[i].c_str(), gray_default.profile, rgb_default.profile))
            plat::show_error(dozen::kErrorCaption, args[i].c_str());
    }
    return 0;
}
