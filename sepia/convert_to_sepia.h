// One colour photograph as a page seen through a round soft mask on white.
#pragma once

// Writes `output_path`: one page the photograph's size, /Im0 the mask picture,
// /Im1 the photograph with /Im0 as its soft mask, `profile` (may be null) as the
// default RGB colour space. Nonzero when the document was written completely.
int convert_to_sepia(const char16_t* mask_path, const char16_t* title, const char16_t* photo_path,
                     const unsigned char* profile, const char16_t* output_path);
