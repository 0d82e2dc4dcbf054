// One photograph as a 10 x 15 cm sheet of twelve copies with cut marks.
#pragma once

// Writes `output_path`. The page's colour space is the photograph's embedded
// profile, else the default (RGB or grey, may be null) whose component count
// matches the photograph's, else none. The defaults stay the caller's.
// Nonzero when the document was written completely.
int make_sheet(const unsigned char* gray_default, const char16_t* title, const char16_t* photo_path,
               const char16_t* output_path, const unsigned char* rgb_default);
