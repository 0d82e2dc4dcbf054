// The codes a document shows in the Japanese font, each with the character it
// stands for, and the /ToUnicode CMap that gives them back to text extraction.
#pragma once

// Forgets every code: a new document begins.
void shown_codes_reset();
// Records that `bytes` (one code, one or two Shift-JIS bytes) shows
// `character`. A code already recorded keeps its first character.
void shown_codes_note(const unsigned char* bytes, int length, char16_t character);
// The character recorded for a code (single byte b, or lead << 8 | trail), 0 for none.
char16_t shown_code_character(unsigned code);
// Writes the recorded codes as the next object: a CMap stream in the
// 90msp-RKSJ-H codespace mapping each code to its character.
void pdf_write_to_unicode_cmap();
