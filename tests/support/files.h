// Whole-file helpers for tests.
#pragma once

#include <string>
#include <vector>

std::string read_file(const std::string& path);  // empty when missing
bool write_file(const std::string& path, const std::string& bytes);
// An earlier document of the suite's as a run made again finds it at its
// result's name: the writer's header, `rest`, and the cross-reference table
// and trailer the writer ends every document with.
std::string earlier_document(const std::string& rest);
// A document's bytes with the dates of its information dictionary (its creation
// and the time of writing) blanked out, each by '#'s of its length, so that two
// runs' documents compare and a date of another length still shows.
std::string without_dates(std::string pdf);
bool file_exists(const std::string& path);
bool is_directory(const std::string& path);
// Names in a folder, sorted; empty when it cannot be listed.
std::vector<std::string> list_folder(const std::string& path);
// The number of times `needle` occurs in `haystack`.
std::size_t count_occurrences(const std::string& haystack, const std::string& needle);
// `size` random bytes, the same for the same seed.
std::string noise(std::size_t size, unsigned seed);
// UTF-8 of a UTF-16 literal, for building names in tests.
std::string utf8(const std::u16string& text);
// The bytes of `text` in UTF-16 after its byte-order mark, little- or
// big-endian: what Notepad saves as "Unicode" and "Unicode big endian".
std::string utf16_with_mark(const std::u16string& text, bool big_endian);
