// A string list of the Windows layer tests' own, compiled into their STRINGTABLE
// beside folio's real one, the same way every program's list is.
#pragma once

#include "platform/string_list.h"

#define LAYER_TEST_STRINGS(STRING)                  \
    STRING(7001, "data\\sub\\file.icc")             \
    STRING(7002, "Probe Error")                     \
    STRING(7003, "100% (one) & <two>")

#ifndef RC_INVOKED
#include "platform/platform.h"

constexpr plat::StringResource kLayerTestStrings[] = {LAYER_TEST_STRINGS(PLAT_STRING_TABLE_ENTRY)};
#endif
