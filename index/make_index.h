// One folder of photographs to its contact sheet.
#pragma once

#include <string>
#include <vector>

#include "pdfwriter/photo_folder.h"
#include "photo/icc.h"

// Makes `folder` (a full path) the current directory and writes `output_name`
// there, by its full path: a contact sheet of its JPEG photographs (colour,
// grey or CMYK), each linked by its file name. Nonzero when the sheet was
// written completely. Each thumbnail names its photo's own profile, else the
// data profile of its colour space; `profiles.rgb` (may be null) becomes the
// pages' default RGB colour space. The profiles stay the caller's. Photos that
// are there but cannot be taken are left out and named in `left_out` (may be
// null), and so are photos of which no picture could be decoded, which keep a
// white cell; it also tells whether photos beyond the first 300 by name were
// left out. Thumbnails are made by `workers` threads (1: none
// but the caller's); the sheet is the same whatever their number.
int make_index(const char16_t* title, const char16_t* output_name, const char16_t* folder,
               const DataProfiles& profiles, FolderLeftOut* left_out, int workers);
