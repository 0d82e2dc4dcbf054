// folio's string resources. FOLIO_STRINGS is their one list: the table below on
// Linux, the STRINGTABLE of strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

#define IDS_FOLIO_NAME 103
#define IDS_FOLIO_RGB_PROFILE 104
#define IDS_FOLIO_GRAY_PROFILE 105
#define IDS_FOLIO_CMYK_PROFILE 106

#define FOLIO_STRINGS(STRING)                     \
    STRING(IDS_FOLIO_NAME, "folio")               \
    STRING(IDS_FOLIO_RGB_PROFILE, "data\\sRGB.icc")  \
    STRING(IDS_FOLIO_GRAY_PROFILE, "data\\sGray.icc") \
    STRING(IDS_FOLIO_CMYK_PROFILE, "data\\sCMYK.icc")

#ifndef RC_INVOKED
#include "platform/platform.h"

constexpr int kStringName = IDS_FOLIO_NAME;
constexpr int kStringRgbProfile = IDS_FOLIO_RGB_PROFILE;
constexpr int kStringGrayProfile = IDS_FOLIO_GRAY_PROFILE;
constexpr int kStringCmykProfile = IDS_FOLIO_CMYK_PROFILE;

constexpr plat::StringResource kFolioStrings[] = {FOLIO_STRINGS(PLAT_STRING_TABLE_ENTRY)};

constexpr const char16_t kFolioErrorCaption[] = u"Folio Error";
#endif
