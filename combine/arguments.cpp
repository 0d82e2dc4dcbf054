#include "arguments.h"

namespace {

bool is_separator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

ArgumentPaths split_argument(const std::u16string& path) {
    std::size_t name = (path.size() >= 2 && path[1] == u':') ? 2 : 0;
    for (std::size_t i = name; i < path.size(); ++i)
        if (is_separator(path[i])) name = i + 1;
    std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || dot < name) dot = path.size();
    ArgumentPaths out;
    out.base = path.substr(name, dot - name);
    out.ext = path.substr(dot);
    out.stem = path.substr(0, dot);
    return out;
}

std::u16string without_trailing_separators(const std::u16string& path) {
    std::size_t keep = path.size();
    std::size_t root = (path.size() >= 2 && path[1] == u':') ? 3 : 1;  // "C:\" or "/"
    while (keep > root && is_separator(path[keep - 1])) --keep;
    return path.substr(0, keep);
}
