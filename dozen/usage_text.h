// dozen's usage: what --help prints, and what a terminal shows when dozen
// is started without arguments (platform/usage.cpp adds the lines every
// program shares).
#pragma once

#include "platform/usage.h"
#include "strings.h"

constexpr plat::ProgramUsage kDozenUsage = {
    u"dozen",
    u"PHOTO.jpg...",
    u"Turns every JPEG photograph into a 10 x 15 cm sheet of twelve 3 x 3.5 cm\n"
    u"copies with crosses to cut along.\n"
    u"\n"
    u"Results: PHOTO.pdf beside each photograph; a file of that name is replaced.\n",
    plat::table_string(dozen::kStrings, IDS_HELP_BOX),
};
