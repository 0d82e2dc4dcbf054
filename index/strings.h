// index's texts and the path of its data file.
#pragma once

#include "platform/platform.h"

namespace index_text {

constexpr int kErrorCaption = 1;
constexpr int kProfilePath = 104;  // beside the program
constexpr int kOutputName = 2;

constexpr plat::StringResource kStrings[] = {
    {kErrorCaption, u"Index Error"},
    {kOutputName, u"index.pdf"},
    {kProfilePath, u"data\\sRGB.icc"},
};

}  // namespace index_text
