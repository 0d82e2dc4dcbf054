// The parts of one argument that combine composes its paths from.
#pragma once

#include <string>

struct ArgumentPaths {
    std::u16string base;  // the last component up to its last dot
    std::u16string ext;   // from that dot, dot included
    std::u16string stem;  // drive, directory and base name: the path without its extension
};

// Splits `path` at its last '\' or '/' (or after a drive's colon) and its last dot.
ArgumentPaths split_argument(const std::u16string& path);
// The path without separators at its end, except a root's own separator:
// "photos/" names the folder photos.
std::u16string without_trailing_separators(const std::u16string& path);
