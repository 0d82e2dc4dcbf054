// combine's usage: what --help prints, and what a terminal shows when combine
// is started without arguments (platform/usage.cpp adds the lines every
// program shares).
#pragma once

#include "platform/usage.h"
#include "strings.h"

constexpr plat::ProgramUsage kCombineUsage = {
    u"combine",
    u"FOLDER... | DOCUMENT.pdf...",
    u"Turns every folder into one PDF of its colour JPEG photographs, a page each in\n"
    u"file-name order (at most 300), and takes every PDF that the suite wrote apart\n"
    u"into a new folder of the JPEG files it holds.\n"
    u"\n"
    u"Results: FOLDER.pdf beside each folder (trip.2003/ gives trip.pdf); the folder\n"
    u"         DOCUMENT/ beside each document, which must not exist yet.\n",
    plat::table_string(kCombineStrings, IDS_HELP_BOX),
};
