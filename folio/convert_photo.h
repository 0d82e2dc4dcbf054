// One photograph to one colour-managed PDF page of its size.
#pragma once

#include "profile_slots.h"

// Writes `output_path` from the JPEG at `photo_path`; nonzero when the document
// was written completely. The slots are only read.
int convert_photo(const char16_t* output_path, const char16_t* photo_path, const char16_t* title,
                  const ProfileSlots& slots);
