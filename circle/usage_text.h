// circle's usage: what --help prints, and what a terminal shows when circle
// is started without arguments (platform/usage.cpp adds the lines every
// program shares).
#pragma once

#include "platform/usage.h"
#include "strings.h"

constexpr plat::ProgramUsage kCircleUsage = {
    u"circle",
    u"DATA.txt...",
    u"Turns every data file (a title, then up to eight lines of a label and a line\n"
    u"of a value in percent; UTF-8 or Shift-JIS) into a one-page pie chart.\n"
    u"\n"
    u"Results: DATA.pdf beside each data file; a file of that name is replaced.\n",
    plat::table_string(circle_text::kStrings, IDS_HELP_BOX),
};
