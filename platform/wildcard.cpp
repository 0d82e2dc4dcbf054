// The `*`/`?` wildcard of folder listings, matched without regard to ASCII case
// as Windows matches them.
#include "platform.h"

namespace plat {

namespace {

char16_t fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

bool wildcard_match(const char16_t* pattern, const char16_t* name) {
    // Greedy match with one backtrack point, the classic linear-time wildcard walk.
    const char16_t* star = nullptr;
    const char16_t* resume = nullptr;
    while (*name) {
        if (*pattern == u'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == u'?' || fold(*pattern) == fold(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == u'*') ++pattern;
    return *pattern == 0;
}

}  // namespace plat
