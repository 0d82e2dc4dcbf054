// Text for pages and for file names that images refer to, in the ANSI code page (CP932), with
// "(", ")" and backslash escaped.
#pragma once

#include "limits.h"

// `out` has room for kAnsiEscapedBuffer bytes. A text whose ANSI form does not
// fit 259 bytes keeps the characters that fit whole. Returns `out`.
char* pdf_escape_ansi(char* out, const char16_t* text);
// The same for a file name, which must reach the reader unchanged: a carriage
// return (which a reader takes for a line feed inside a literal string) and a
// line feed are escaped as well.
char* pdf_escape_ansi_name(char* out, const char16_t* name);
// The zero-terminated `bytes` escaped for a literal string into `out`, which has
// room for twice their length and a zero; with `line_ends`, carriage returns and
// line feeds too. Returns `out`.
char* pdf_escape_literal(char* out, const char* bytes, bool line_ends);
