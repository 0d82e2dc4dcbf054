// What every program does with a profile it accepted: ask it the four questions
// and write a one-page document that embeds it.
#pragma once

#include "input_file.h"
#include "photo/icc.h"

// `held` is the number of bytes the profile's block holds. Aborts when an answer
// breaks what the writer relies on, or the document does not embed the profile whole.
void check_profile_document(const unsigned char* profile, std::size_t held, OutputDocument& output);
