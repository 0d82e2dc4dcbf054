// combine's string resources. COMBINE_STRINGS is their one list: the table below
// on Linux, the STRINGTABLE of strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

#define IDS_COMBINE_DEFAULT_PROFILE 104

#define COMBINE_STRINGS(STRING) STRING(IDS_COMBINE_DEFAULT_PROFILE, "data\\sRGB.icc")

#ifndef RC_INVOKED
#include "platform/platform.h"

constexpr int IDS_DEFAULT_PROFILE = IDS_COMBINE_DEFAULT_PROFILE;

constexpr plat::StringResource kCombineStrings[] = {COMBINE_STRINGS(PLAT_STRING_TABLE_ENTRY)};

constexpr char16_t kCombineError[] = u"Combine Error";
#endif
