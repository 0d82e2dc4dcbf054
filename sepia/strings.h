// sepia's string resources: its name and the data files beside the program.
#pragma once

#include "platform/platform.h"

namespace sepia {

constexpr int kIdName = 103;
constexpr int kIdProfile = 104;
constexpr int kIdMask = 105;

constexpr plat::StringResource kStrings[] = {
    {kIdName, u"Sepia"},
    {kIdProfile, u"data\\sepia.icc"},
    {kIdMask, u"data\\mask.jpg"},
};

constexpr const char16_t* kErrorCaption = u"Sepia Error";

}  // namespace sepia
