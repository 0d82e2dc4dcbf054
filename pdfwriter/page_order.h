// The order of pages named after files: code unit by code unit, as unsigned
// 16-bit numbers, a prefix before the longer name. No case folding, no locale.
#pragma once

#include "skeleton.h"

// -1, 0 or +1; usable with qsort on PageEntry arrays.
int compare_entry_names(const void* a, const void* b);
