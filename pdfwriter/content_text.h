// Content streams built as growing text.
#pragma once

#include <string>

// Appends the formatted text to `out` ("%.2f" numbers and all), however long.
void content_append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
