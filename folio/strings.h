// folio's string resources.
#pragma once

#include "platform/platform.h"

constexpr int kStringName = 103;
constexpr int kStringRgbProfile = 104;
constexpr int kStringGrayProfile = 105;
constexpr int kStringCmykProfile = 106;

constexpr plat::StringResource kFolioStrings[] = {
    {kStringName, u"folio"},
    {kStringRgbProfile, u"data\\sRGB.icc"},
    {kStringGrayProfile, u"data\\sGray.icc"},
    {kStringCmykProfile, u"data\\sCMYK.icc"},
};

constexpr const char16_t kFolioErrorCaption[] = u"Folio Error";
