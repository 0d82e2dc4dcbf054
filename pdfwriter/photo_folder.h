// The photographs of a folder, as combine's pages and index's thumbnails take them.
#pragma once

#include "skeleton.h"

// Fills `table` with the colour photographs of the current directory: regular
// files named *.jpg or *.jpeg (any case) whose header reads as three components
// and a page of finite, nonzero size. The first `capacity` of them in name order
// (compare_entry_names), sorted in that order, whatever order the folder lists
// them in. Returns how many, or -1 when the folder cannot be listed.
int collect_folder_photos(PageEntry* table, int capacity);
