// Paths as the programs see them: wide strings of at most 259 units, split into
// drive, directory, base name and extension, and composed back by joining parts.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

constexpr std::size_t kPathCapacity = 260;  // 259 units and the terminating zero
constexpr std::size_t kPartCapacity = 256;  // 255 units and the terminating zero

struct PathParts {
    char16_t drive[3];             // "C:" or empty
    char16_t dir[kPartCapacity];   // up to and including the last separator
    char16_t base[kPartCapacity];  // the rest up to its last dot
    char16_t ext[kPartCapacity];   // from that dot, dot included
};

std::size_t wide_length(const char16_t* text);

// False when a part does not fit its buffer; `out` is then all empty.
bool path_split(const char16_t* path, PathParts* out);

// Joins up to four parts into `out` (kPathCapacity units). False, with `out`
// empty, when the result would be longer than 259 units.
bool path_join(char16_t* out, const char16_t* a, const char16_t* b, const char16_t* c = nullptr,
               const char16_t* d = nullptr);

// The title of an input, "base.ext", and the PDF beside it, "drive dir base.pdf".
// False, with both empty, when either would be longer than 259 units.
bool path_title_and_pdf(const PathParts& parts, char16_t* title, char16_t* pdf_path);

// A file in the program's own folder: the drive and directory of `program`
// joined with `relative` (such as "data\sRGB.icc", whose separators become the
// system's own). False when it does not fit.
bool path_beside(const char16_t* program, const char16_t* relative, char16_t* out);

// A path whose last component (separators at the end aside) is "." or "..",
// named without them, so that a folder given so is named by its own name; other
// paths come back unchanged. Linux resolves ".." as the system does, after links
// ("lnk/.." is the folder above the one lnk leads to, given by its own path) and
// takes "." away by name ("trip/." is "trip"); empty when the system cannot
// resolve the path ("zzz/.." with no zzz). Windows takes every "." and ".." away
// by name, as GetFullPathNameW does: "C:\trip\a\.." is "C:\trip".
std::u16string path_without_final_dots(const std::u16string& path);

// The file `name` in `folder`: joined with the system's separator, unless the
// folder is empty or already ends in a separator or a drive ("D:").
std::u16string path_in_folder(const std::u16string& folder, const char16_t* name);

// Compares a wide text with a lower-case ASCII text without regard to ASCII case.
bool equals_ignoring_case(const char16_t* text, const char* ascii_lower);

// Copies at most capacity - 1 units and a zero; false when `text` was cut.
bool wide_copy(char16_t* out, std::size_t capacity, const char16_t* text);

}  // namespace plat
