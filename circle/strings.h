// circle's texts.
#pragma once

#include "platform/platform.h"

namespace circle_text {

constexpr int kErrorCaption = 1;

constexpr plat::StringResource kStrings[] = {
    {kErrorCaption, u"Circle Error"},
};

}  // namespace circle_text
