// sepia's usage: what --help prints, and what a terminal shows when sepia
// is started without arguments (platform/usage.cpp adds the lines every
// program shares).
#pragma once

#include "platform/usage.h"
#include "strings.h"

constexpr plat::ProgramUsage kSepiaUsage = {
    u"sepia",
    u"PHOTO.jpg...",
    u"Turns every colour JPEG photograph into a one-page PDF on which it is seen\n"
    u"through a round soft vignette and toned sepia (data/mask.jpg and\n"
    u"data/sepia.icc beside sepia).\n"
    u"\n"
    u"Results: PHOTO.pdf beside each photograph; a file of that name is replaced.\n",
    plat::table_string(sepia::kStrings, IDS_HELP_BOX),
};
