// Bounded scans over mapped bytes: every function takes a pointer and an end and
// never reads at or beyond the end, whatever the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The first occurrence of `needle` (a C string) that lies wholly inside
// [p, end), or null.
const unsigned char* scan_find(const unsigned char* p, const unsigned char* end, const char* needle);
// True when [p, end) begins with `needle` (a C string).
bool scan_starts_with(const unsigned char* p, const unsigned char* end, const char* needle);
// The first byte `c` in [p, end), or null.
const unsigned char* scan_find_byte(const unsigned char* p, const unsigned char* end, unsigned char c);
// The first digit in [p, end), or end.
const unsigned char* scan_skip_to_digit(const unsigned char* p, const unsigned char* end);

// A decimal number as the C runtime reads one (white space, an optional sign,
// digits up to the first non-digit), but checked: false when there is no digit or
// the value does not fit a signed 32-bit int. On success *after is the byte after
// the last digit.
bool scan_number(const unsigned char* p, const unsigned char* end, std::int32_t* value,
                 const unsigned char** after);
