// combine's string resources. COMBINE_STRINGS is their one list: the table below
// on Linux, the STRINGTABLE of strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

// Ids 104 to 106 name the profile files, as paths relative to the program, that main loads through
// icc_load_beside.
#define IDS_COMBINE_DEFAULT_PROFILE 104
#define IDS_COMBINE_GRAY_PROFILE 105
#define IDS_COMBINE_CMYK_PROFILE 106

// The single list of combine's texts: expanded into kCombineStrings below and into strings.rc, so
// both platforms carry the same ids and words.
#define COMBINE_STRINGS(STRING) \
    STRING(IDS_COMBINE_DEFAULT_PROFILE, "data\\sRGB.icc") \
    STRING(IDS_COMBINE_GRAY_PROFILE, "data\\sGray.icc") \
    STRING(IDS_COMBINE_CMYK_PROFILE, "data\\sCMYK.icc") \
    STRING(IDS_HELP_BOX, \
           "Combine turns a folder of JPEG photos (colour, grey or CMYK) into one PDF document, a page for each " \
           "photo in the order of their names, at most 300 (a folder with more is reported, and the " \
           "first 300 by name are taken). It also takes a document made by these programs apart " \
           "again, into a folder of its photos.\n\n" \
           "Drop folders, or documents made by these programs, on combine.exe, or on a shortcut to " \
           "it.\n\n" \
           "A folder gives a document beside it, named after the folder: the folder trip.2003 gives " \
           "trip.pdf. A document gives a new folder of the same name beside it (trip.pdf gives the " \
           "folder trip), which must not exist yet.\n\n" \
           "A folder or document that cannot be used is shown in a box titled Combine Error, " \
           "naming it and, below it, the reason. Press OK: the others are still handled.")

#ifndef RC_INVOKED
#include "platform/platform.h"

// main asks for the colour profile by this name rather than the prefixed one.
constexpr int IDS_DEFAULT_PROFILE = IDS_COMBINE_DEFAULT_PROFILE;

// Searched by id with plat::find_string for the profile paths, and read by usage_text.h for the
// help box.
constexpr plat::StringResource kCombineStrings[] = {COMBINE_STRINGS(PLAT_STRING_TABLE_ENTRY)};

// The caption of every error box combine shows, also passed to the usage and missing-file reports.
constexpr char16_t kCombineError[] = u"Combine Error";
#endif
