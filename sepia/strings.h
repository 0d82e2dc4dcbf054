// sepia's string resources: its name and the data files beside the program.
// SEPIA_STRINGS is their one list: the table below on Linux, the STRINGTABLE of
// strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

#define IDS_SEPIA_NAME 103
#define IDS_SEPIA_PROFILE 104
#define IDS_SEPIA_MASK 105

#define SEPIA_STRINGS(STRING)                    \
    STRING(IDS_SEPIA_NAME, "Sepia")              \
    STRING(IDS_SEPIA_PROFILE, "data\\sepia.icc") \
    STRING(IDS_SEPIA_MASK, "data\\mask.jpg") \
    STRING(IDS_HELP_BOX, \
           "Sepia turns colour JPEG photos into PDF documents of one page on which the photo is " \
           "toned sepia and seen through a round, soft vignette. It reads mask.jpg and sepia.icc " \
           "from the data folder beside sepia.exe.\n\n" \
           "Drop colour photos (.jpg or .jpeg) on sepia.exe, or on a shortcut to it.\n\n" \
           "Each photo gives a document of the same name beside it: holiday.jpg gives holiday.pdf. A " \
           "document of that name is replaced.\n\n" \
           "A file that cannot be used is shown in a box titled Sepia Error, naming the file and, " \
           "below it, the reason. Press OK: the other files are still converted.")

#ifndef RC_INVOKED
#include "platform/platform.h"

namespace sepia {

constexpr int kIdName = IDS_SEPIA_NAME;
constexpr int kIdProfile = IDS_SEPIA_PROFILE;
constexpr int kIdMask = IDS_SEPIA_MASK;

constexpr plat::StringResource kStrings[] = {SEPIA_STRINGS(PLAT_STRING_TABLE_ENTRY)};

constexpr const char16_t* kErrorCaption = u"Sepia Error";

}  // namespace sepia
#endif
