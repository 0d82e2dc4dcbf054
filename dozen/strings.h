// dozen's string resources: its name and the default profiles beside the program.
#pragma once

#include "platform/platform.h"

namespace dozen {

constexpr int kIdName = 103;
constexpr int kIdRgbProfile = 104;
constexpr int kIdGrayProfile = 105;

constexpr plat::StringResource kStrings[] = {
    {kIdName, u"Dozen"},
    {kIdRgbProfile, u"data\\sRGB.icc"},
    {kIdGrayProfile, u"data\\sGray.icc"},
};

constexpr const char16_t* kErrorCaption = u"Dozen Error";

}  // namespace dozen
