// Text for pages and for file names that images refer to, in the ANSI code page (CP932), with
// "(", ")" and backslash escaped.
#pragma once

#include "limits.h"

// `out` has room for kAnsiEscapedBuffer bytes. A text whose ANSI form does not
// fit 259 bytes keeps the characters that fit whole. Returns `out`.
char* pdf_escape_ansi(char* out, const char16_t* text);
