/*
 * Appends printf-formatted text in two passes: a measuring vsnprintf with no buffer, then a second
 * one, through a copy of the arguments, into room grown at the string's end.
 */
#include "content_text.h"

#include <cstdarg>
#include <cstdio>

void content_append(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        const std::size_t old_size = out.size();
        out.resize(old_size + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&out[old_size], static_cast<std::size_t>(length) + 1, format, again);
        // Drops the byte vsnprintf needed for its terminating zero.
        out.resize(old_size + static_cast<std::size_t>(length));
    }
    va_end(again);
}
