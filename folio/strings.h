// folio's string resources. FOLIO_STRINGS is their one list: the table below on
// Linux, the STRINGTABLE of strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

// Resource identifiers that the STRINGTABLE and the Linux table share; the kString constants below
// give them C++ names.
#define IDS_FOLIO_NAME 103
#define IDS_FOLIO_RGB_PROFILE 104
#define IDS_FOLIO_GRAY_PROFILE 105
#define IDS_FOLIO_CMYK_PROFILE 106

// Each STRING(id, text) entry is expanded by whatever macro is passed in, so one list feeds both
// tables. The profile entries are relative names that main.cpp hands to icc_load_beside with the
// program's own path; each "\\" is one backslash in the string.
#define FOLIO_STRINGS(STRING)                     \
    STRING(IDS_FOLIO_NAME, "folio")               \
    STRING(IDS_FOLIO_RGB_PROFILE, "data\\sRGB.icc")  \
    STRING(IDS_FOLIO_GRAY_PROFILE, "data\\sGray.icc") \
    STRING(IDS_FOLIO_CMYK_PROFILE, "data\\sCMYK.icc") \
    STRING(IDS_HELP_BOX, \
           "Folio turns JPEG photos into PDF documents of one page each, exactly the size of the " \
           "photo, its colours kept by the photo's own colour profile, else by a profile dropped " \
           "with it, else by the default one in the data folder beside folio.exe.\n\n" \
           "Drop photos (.jpg or .jpeg) on folio.exe, or on a shortcut to it. Colour profiles (.icc " \
           "or .icm) dropped with them serve the photos of their colour space that have no profile " \
           "of their own; other files are passed over.\n\n" \
           "Each photo gives a document of the same name beside it: holiday.jpg gives holiday.pdf. A " \
           "document of that name is replaced.\n\n" \
           "A file that cannot be used is shown in a box titled Folio Error, naming the file and, " \
           "below it, the reason. Press OK: the other files are still converted.")

#ifndef RC_INVOKED
#include "platform/platform.h"

// Inside the RC_INVOKED guard, so the resource compiler sees only the defines and the list;
// main.cpp looks these up with plat::find_string.
constexpr int kStringName = IDS_FOLIO_NAME;
constexpr int kStringRgbProfile = IDS_FOLIO_RGB_PROFILE;
constexpr int kStringGrayProfile = IDS_FOLIO_GRAY_PROFILE;
constexpr int kStringCmykProfile = IDS_FOLIO_CMYK_PROFILE;

// The table exists at compile time, so usage_text.h can take IDS_HELP_BOX from it with
// plat::table_string inside a constexpr.
constexpr plat::StringResource kFolioStrings[] = {FOLIO_STRINGS(PLAT_STRING_TABLE_ENTRY)};

// The caption of folio's error boxes and usage answers in main.cpp.
constexpr const char16_t kFolioErrorCaption[] = u"Folio Error";
#endif
