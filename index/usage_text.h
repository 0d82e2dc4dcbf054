// index's usage: what --help prints, and what a terminal shows when index
// is started without arguments (platform/usage.cpp adds the lines every
// program shares).
#pragma once

#include "platform/usage.h"
#include "strings.h"

constexpr plat::ProgramUsage kIndexUsage = {
    u"index",
    u"FOLDER...",
    u"Makes a contact sheet of every folder's colour JPEG photographs: A4 landscape\n"
    u"pages of forty thumbnails with their file names. Each thumbnail is embedded and\n"
    u"opens its photo, by name, from beside the sheet.\n"
    u"\n"
    u"Results: index.pdf inside each folder; arguments that are not folders are\n"
    u"         passed over.\n",
    plat::table_string(index_text::kStrings, IDS_HELP_BOX),
};
