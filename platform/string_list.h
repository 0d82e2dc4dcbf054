// A program's strings are written once, in its strings.h, as a list macro of
// STRING(id, "text") entries. The list makes both the program's StringResource
// table (PLAT_STRING_TABLE_ENTRY) and the STRINGTABLE of its Windows resource
// script (PLAT_STRING_RC_ENTRY), so the two cannot drift apart. Texts are ASCII:
// the resource compiler reads narrow strings in a code page of its own. Only
// macros here: the resource compiler reads this file too.
#pragma once

// The help a box shows on Windows: every program's list has one under this id.
#define IDS_HELP_BOX 800

#define PLAT_STRING_TABLE_ENTRY(id, text) {id, u"" text},
#define PLAT_STRING_RC_ENTRY(id, text) id, text
