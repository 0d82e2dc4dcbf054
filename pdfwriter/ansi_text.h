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
// Text shown in the Japanese font (90msp-RKSJ-H): like pdf_escape_ansi, but
// each character is first taken to its code-page counterpart where the JIS
// mapping and the code page differ (U+301C wave dash to U+FF5E, and the like),
// so that it shows its glyph rather than '?'. Only for text that is shown,
// never for a name that opens a file.
char* pdf_escape_gothic(char* out, const char16_t* text);
// Text shown in Helvetica with /WinAnsiEncoding: each character below U+0100 is
// its own byte; control characters, and any beyond U+00FF, become '?'. The
// same room as pdf_escape_ansi. Returns `out`.
char* pdf_escape_latin(char* out, const char16_t* text);
