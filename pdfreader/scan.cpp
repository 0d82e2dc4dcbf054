/*
 * Implements the bounded scanners declared in scan.h. Each one walks forward from p and reads
 * bytes only while they lie before end. Searches return a pointer into the range, or null or end
 * when nothing is found. scan_number builds its value in 64 bits, so the 32-bit range check runs
 * before anything can overflow.
 */
#include "scan.h"

#include <cstring>

const unsigned char* scan_find(const unsigned char* p, const unsigned char* end, const char* needle) {
    std::size_t length = std::strlen(needle);
    // A null p, a p past end or an empty needle gives null rather than a match at p.
    if (p == nullptr || p > end || length == 0) return nullptr;
    // The loop stops once fewer than length bytes remain, so memcmp never reads past end; for
    // example, needle "xref" in a 3-byte range tests no position at all.
    for (; static_cast<std::size_t>(end - p) >= length; ++p)
        if (std::memcmp(p, needle, length) == 0) return p;
    return nullptr;
}

bool scan_starts_with(const unsigned char* p, const unsigned char* end, const char* needle) {
    std::size_t length = std::strlen(needle);
    return p != nullptr && p <= end && static_cast<std::size_t>(end - p) >= length && std::memcmp(p, needle, length) == 0;
}

const unsigned char* scan_find_byte(const unsigned char* p, const unsigned char* end, unsigned char c) {
    for (; p < end; ++p)
        if (*p == c) return p;
    return nullptr;
}

const unsigned char* scan_skip_to_digit(const unsigned char* p, const unsigned char* end) {
    while (p < end && !is_digit(*p)) ++p;
    return p < end ? p : end;
}

bool scan_number(const unsigned char* p, const unsigned char* end, std::int32_t* value,
                 const unsigned char** after) {
    if (p == nullptr) return false;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v')) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p >= end || !is_digit(*p)) return false;
    std::int64_t magnitude = 0;
    for (; p < end && is_digit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Checked after each digit, so magnitude stays far below the 64-bit limit however many
        // digits follow.
        if (magnitude > INT32_MAX) return false;
    }
    *value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    if (after) *after = p;
    return true;
}
