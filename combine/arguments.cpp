/*
 * Splits one path argument into the parts combine builds its output names from. Both functions
 * measure from the end of any drive prefix, so a drive's colon or root separator is never taken
 * apart.
 */
#include "arguments.h"

#include "platform/platform.h"

ArgumentPaths split_argument(const std::u16string& path) {
    std::size_t name = plat::drive_length(path.c_str());
    for (std::size_t i = name; i < path.size(); ++i)
        if (plat::is_path_separator(path[i])) name = i + 1;
    std::size_t dot = path.rfind(u'.');
    // A dot before the last separator belongs to a folder name, so "a.b/c" has no extension: ext
    // comes out empty and stem is the whole path.
    if (dot == std::u16string::npos || dot < name) dot = path.size();
    ArgumentPaths out;
    out.base = path.substr(name, dot - name);
    out.ext = path.substr(dot);
    out.stem = path.substr(0, dot);
    return out;
}

std::u16string without_trailing_separators(const std::u16string& path) {
    std::size_t keep = path.size();
    // Stopping at root keeps "/" or "C:\" whole instead of cutting it to nothing or to a bare
    // drive.
    const std::size_t root = plat::drive_length(path.c_str()) + 1;  // the separator of "C:\" or "/"
    while (keep > root && plat::is_path_separator(path[keep - 1])) --keep;
    return path.substr(0, keep);
}
