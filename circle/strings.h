// circle's texts. CIRCLE_STRINGS is their one list: the table below on Linux,
// the STRINGTABLE of strings.rc on Windows.
#pragma once

#include "platform/string_list.h"

// The id of the error caption, kept apart from the list so that strings.rc and code can both name
// it.
#define IDS_CIRCLE_ERROR_CAPTION 1

// The one list of id and text pairs. The caller supplies STRING, which decides what each pair
// becomes, such as a table entry below or a STRINGTABLE line in strings.rc.
#define CIRCLE_STRINGS(STRING) \
    STRING(IDS_CIRCLE_ERROR_CAPTION, "Circle Error") \
    STRING(IDS_HELP_BOX, \
           "Circle turns small text files into PDF pie charts of one page. A file holds a title, " \
           "then up to eight pairs of a label and a value in percent, each on a line of its own, in " \
           "Shift-JIS, UTF-8 or UTF-16 (Notepad's Unicode).\n\n" \
           "Drop text files on circle.exe, or on a shortcut to it.\n\n" \
           "Each file gives a chart of the same name beside it: sales.txt gives sales.pdf. A " \
           "document of that name is replaced.\n\n" \
           "A file that cannot be used is shown in a box titled Circle Error, naming the file and, " \
           "below it, the reason. Press OK: the other files are still converted.")

#ifndef RC_INVOKED
#include "platform/platform.h"

namespace circle_text {

// The caption's id for code that looks its text up rather than using the macro.
constexpr int kErrorCaption = IDS_CIRCLE_ERROR_CAPTION;

// Built from the same list as strings.rc, so Linux and Windows hold the same ids and texts;
// usage_text.h takes the help text from it by IDS_HELP_BOX.
constexpr plat::StringResource kStrings[] = {CIRCLE_STRINGS(PLAT_STRING_TABLE_ENTRY)};

}  // namespace circle_text
#endif
