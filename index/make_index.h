// One folder of photographs to its contact sheet.
#pragma once

#include "pdfwriter/icc.h"

// Makes `folder` the current directory and writes `output_name` there: a
// contact sheet of its colour JPEG photographs, referred to by file name.
// Nonzero when the sheet was written completely. `profile` (may be null)
// becomes the pages' default RGB colour space; it stays the caller's.
int make_index(const char16_t* title, const char16_t* output_name, const char16_t* folder,
               const unsigned char* profile);
