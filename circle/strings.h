// circle's texts. CIRCLE_STRINGS is their one list: the table below on Linux,
// the STRINGTABLE of strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

#define IDS_CIRCLE_ERROR_CAPTION 1

#define CIRCLE_STRINGS(STRING) STRING(IDS_CIRCLE_ERROR_CAPTION, "Circle Error")

#ifndef RC_INVOKED
#include "platform/platform.h"

namespace circle_text {

constexpr int kErrorCaption = IDS_CIRCLE_ERROR_CAPTION;

constexpr plat::StringResource kStrings[] = {CIRCLE_STRINGS(PLAT_STRING_TABLE_ENTRY)};

}  // namespace circle_text
#endif
