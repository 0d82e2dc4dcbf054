// index's texts and the paths of its data files. INDEX_STRINGS is their one list:
// the table below on Linux, the STRINGTABLE of strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

// Each ID is a plain macro so that the same list serves both this header and the resource script;
// main.cpp looks each one up in kStrings through find_string.
#define IDS_INDEX_ERROR_CAPTION 1
#define IDS_INDEX_OUTPUT_NAME 2
// Resolved beside the program: run() passes args[0] and this relative path to icc_load_beside.
#define IDS_INDEX_PROFILE_PATH 104  // beside the program
#define IDS_INDEX_GRAY_PROFILE_PATH 105
#define IDS_INDEX_CMYK_PROFILE_PATH 106

// Each STRING(id, text) expands through whichever macro is passed in, so one list yields both the
// resource table and the kStrings array below.
#define INDEX_STRINGS(STRING)                       \
    STRING(IDS_INDEX_ERROR_CAPTION, "Index Error")  \
    STRING(IDS_INDEX_OUTPUT_NAME, "index.pdf")      \
    STRING(IDS_INDEX_PROFILE_PATH, "data\\sRGB.icc") \
    STRING(IDS_INDEX_GRAY_PROFILE_PATH, "data\\sGray.icc") \
    STRING(IDS_INDEX_CMYK_PROFILE_PATH, "data\\sCMYK.icc") \
    STRING(IDS_HELP_BOX, \
           "Index makes a contact sheet of a folder of JPEG photos (colour, grey or CMYK): A4 landscape pages of " \
           "forty thumbnails, in the order of the photos' names, each with its name below it. The " \
           "thumbnails are embedded in the sheet, so every reader shows them, and a click on one " \
           "opens its photo, by name, from beside the sheet: keep the sheet in the folder with its " \
           "photos. At most 300 photos go on a sheet (a folder with more is reported, and the first " \
           "300 by name are taken).\n\n" \
           "Drop folders on index.exe, or on a shortcut to it; other files are passed over.\n\n" \
           "Each folder gets its sheet inside it, named index.pdf. A sheet of that name is replaced.\n\n" \
           "A folder that cannot be used is shown in a box titled Index Error, naming the folder " \
           "and, below it, the reason. Press OK: the other folders are still handled.")

#ifndef RC_INVOKED
#include "platform/platform.h"

namespace index_text {

// These typed copies sit under RC_INVOKED because the resource compiler reads only the macros
// above.
constexpr int kErrorCaption = IDS_INDEX_ERROR_CAPTION;
constexpr int kProfilePath = IDS_INDEX_PROFILE_PATH;
constexpr int kGrayProfilePath = IDS_INDEX_GRAY_PROFILE_PATH;
constexpr int kCmykProfilePath = IDS_INDEX_CMYK_PROFILE_PATH;
constexpr int kOutputName = IDS_INDEX_OUTPUT_NAME;

// IDS_HELP_BOX has no constant of its own; usage_text.h passes the macro straight to table_string.
constexpr plat::StringResource kStrings[] = {INDEX_STRINGS(PLAT_STRING_TABLE_ENTRY)};

}  // namespace index_text
#endif
