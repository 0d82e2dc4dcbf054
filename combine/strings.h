// combine's string resources.
#pragma once

#include "platform/platform.h"

constexpr int IDS_DEFAULT_PROFILE = 104;

constexpr plat::StringResource kCombineStrings[] = {
    {IDS_DEFAULT_PROFILE, u"data\\sRGB.icc"},
};

constexpr char16_t kCombineError[] = u"Combine Error";
