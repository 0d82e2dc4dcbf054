// Which encoding a chart's data file is written in, and whether it is text at all.
#pragma once

#include <cstddef>
#include <string>

enum class ChartEncoding { ansi, utf8, utf16le, utf16be };

// How a data file's bytes are read. A byte-order mark decides: UTF-8, UTF-16
// little-endian (Notepad's "Unicode") or big-endian. Without one, bytes that
// are not valid UTF-8 (a character cut by the end of a full kChartFileBytes
// head does not count against it), or plain ASCII, are the ANSI code page,
// CP932. Valid UTF-8 with two-byte characters only is UTF-8 when the code page
// shows every character and its bytes are not all CP932's half-width katakana.
// Valid UTF-8 holding longer characters is read both ways, and the reading
// whose text is the more plausible wins; CP932 where the two tie.
ChartEncoding chart_encoding(const unsigned char* bytes, std::size_t size);

// The bytes up to a UTF-8 character that the end of a full kChartFileBytes head
// cut in two; all of `size` when none was cut.
std::size_t without_cut_character(const unsigned char* bytes, std::size_t size);

// The bytes of the byte-order mark that begins `bytes` (0 without one).
std::size_t chart_mark_size(const unsigned char* bytes, std::size_t size);

// The size of the text in the head of a data file: a run of DOS end-of-file
// marks (0x1A) and zeros that ends the head, in any mix, is no part of it
// (editors and copies append them); in UTF-16 such units, whole.
std::size_t chart_text_size(const unsigned char* bytes, std::size_t size);

// Whether the head of a data file is text: no JPEG or PDF signature at its
// start, and no control character other than tab, line feed, form feed and
// carriage return (a zero included) in its bytes, or in its units when it is
// UTF-16, up to chart_text_size.
bool is_chart_text(const unsigned char* bytes, std::size_t size);

// The text of a UTF-16 data file after its mark, as UTF-8. An odd last byte and
// a surrogate pair cut by the end of the bytes are left out; any other
// surrogate without its partner becomes '?'.
std::string utf16_chart_text(const unsigned char* bytes, std::size_t size, ChartEncoding encoding);
