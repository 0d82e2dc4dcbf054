// folio's usage: what --help prints, and what a terminal shows when folio
// is started without arguments (platform/usage.cpp adds the lines every
// program shares).
#pragma once

#include "platform/usage.h"
#include "strings.h"

constexpr plat::ProgramUsage kFolioUsage = {
    u"folio",
    u"PHOTO.jpg... [PROFILE.icc]...",
    u"Turns every JPEG photograph into a PDF of one page exactly its size,\n"
    u"colour-managed by its own ICC profile, else by the last profile of its colour\n"
    u"space named on the command line (.icc or .icm), else by a default profile from\n"
    u"the data folder beside folio.\n"
    u"\n"
    u"Results: PHOTO.pdf beside each photograph; a file of that name is replaced.\n",
    plat::table_string(kFolioStrings, IDS_HELP_BOX),
};
