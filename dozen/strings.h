// dozen's string resources: its name and the default profiles beside the program.
// DOZEN_STRINGS is their one list: the table below on Linux, the STRINGTABLE of
// strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

#define IDS_DOZEN_NAME 103
#define IDS_DOZEN_RGB_PROFILE 104
#define IDS_DOZEN_GRAY_PROFILE 105

#define DOZEN_STRINGS(STRING)                         \
    STRING(IDS_DOZEN_NAME, "Dozen")                   \
    STRING(IDS_DOZEN_RGB_PROFILE, "data\\sRGB.icc")   \
    STRING(IDS_DOZEN_GRAY_PROFILE, "data\\sGray.icc") \
    STRING(IDS_HELP_BOX, \
           "Dozen turns JPEG photos into PDF documents of one 10 x 15 cm sheet holding twelve 3 x " \
           "3.5 cm copies of the photo, with crosses to cut along: passport photos to print.\n\n" \
           "Drop photos (.jpg or .jpeg) on dozen.exe, or on a shortcut to it.\n\n" \
           "Each photo gives a document of the same name beside it: portrait.jpg gives portrait.pdf. " \
           "A document of that name is replaced.\n\n" \
           "A file that cannot be used is shown in a box titled Dozen Error, naming the file and, " \
           "below it, the reason. Press OK: the other files are still converted.")

#ifndef RC_INVOKED
#include "platform/platform.h"

namespace dozen {

constexpr int kIdName = IDS_DOZEN_NAME;
constexpr int kIdRgbProfile = IDS_DOZEN_RGB_PROFILE;
constexpr int kIdGrayProfile = IDS_DOZEN_GRAY_PROFILE;

constexpr plat::StringResource kStrings[] = {DOZEN_STRINGS(PLAT_STRING_TABLE_ENTRY)};

constexpr const char16_t* kErrorCaption = u"Dozen Error";

}  // namespace dozen
#endif
