// One folder of photographs becomes one document: a page per JPEG photo
// (colour, grey or CMYK), in name order, each labelled with its file name and
// drawn through its own profile, else the data profile of its colour space.
#pragma once

#include <string>
#include <vector>

#include "pdfwriter/photo_folder.h"
#include "pdfwriter/photo_profiles.h"
#include "photo/icc.h"

// Nonzero when the document was written completely. The folder becomes the
// current directory and stays so. Photos that are there but cannot be taken
// are left out and named in `left_out`, which also tells whether photos beyond
// the first 300 by name were left out. `profiles.rgb` is the pages' profile.
int folder_to_document(const char16_t* title, const char16_t* output_path, const char16_t* folder,
                       const DataProfiles& profiles, FolderLeftOut* left_out);
