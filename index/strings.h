// index's texts and the path of its data file. INDEX_STRINGS is their one list:
// the table below on Linux, the STRINGTABLE of strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

#define IDS_INDEX_ERROR_CAPTION 1
#define IDS_INDEX_OUTPUT_NAME 2
#define IDS_INDEX_PROFILE_PATH 104  // beside the program

#define INDEX_STRINGS(STRING)                       \
    STRING(IDS_INDEX_ERROR_CAPTION, "Index Error")  \
    STRING(IDS_INDEX_OUTPUT_NAME, "index.pdf")      \
    STRING(IDS_INDEX_PROFILE_PATH, "data\\sRGB.icc")

#ifndef RC_INVOKED
#include "platform/platform.h"

namespace index_text {

constexpr int kErrorCaption = IDS_INDEX_ERROR_CAPTION;
constexpr int kProfilePath = IDS_INDEX_PROFILE_PATH;
constexpr int kOutputName = IDS_INDEX_OUTPUT_NAME;

constexpr plat::StringResource kStrings[] = {INDEX_STRINGS(PLAT_STRING_TABLE_ENTRY)};

}  // namespace index_text
#endif
