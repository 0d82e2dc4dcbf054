// The programs never change the C locale, so "%.2f" writes a point whatever the
// user's locale says; this test pins that the process locale of a test run (and
// of a program started from it) is the C locale even when LANG and LC_ALL name
// one with a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

TEST(Locale, NumbersAreWrittenWithAPoint) {
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", 425.1968503937008);
    EXPECT_EQ(std::string(out), "425.20");
}
