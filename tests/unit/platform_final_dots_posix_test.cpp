// Folder arguments ending in "." or "..": named by the folder they stand for.
// Linux paths: only "/" separates (Windows takes away the same components, with its own separators).
#include <gtest/gtest.h>

#include <string>

#include "platform/path.h"
#include "tests/support/files.h"

namespace {

TEST(Paths, FinalDotComponentsAreTakenAwayByName) {
    struct Case {
        const char16_t* path;
        const char16_t* expected;
    } cases[] = {
        {u"/home/u/trip/.", u"/home/u/trip"},
        {u"/home/u/trip/./", u"/home/u/trip"},
        {u"/home/u/trip/sub/..", u"/home/u/trip"},
        {u"/home/u/trip/sub/../", u"/home/u/trip"},
        {u"/home/u/trip/a/b/../..", u"/home/u/trip"},
        {u"/home/u/./trip//x/../.", u"/home/u/trip"},
        {u"/home/u/trip/..", u"/home/u"},
        {u"/tmp/..", u"/"},
        {u"/..", u"/"},
        {u"/../..", u"/"},
        {u"/.", u"/"},
        {u"trip/.", u"trip"},
        {u"trip/..", u"."},
        {u"../..", u"../.."},
        {u".", u"."},
        // Anything else is left as it was, a final separator included.
        {u"/home/u/trip/", u"/home/u/trip/"},
        {u"/home/u/../trip", u"/home/u/../trip"},
        {u"/home/u/trip/.hidden", u"/home/u/trip/.hidden"},
        {u"/home/u/trip/...", u"/home/u/trip/..."},
        {u"/home/u/trip/a..", u"/home/u/trip/a.."},
        {u"/", u"/"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(plat::path_without_final_dots(c.path)), utf8(c.expected)) << "from " << utf8(c.path);
}

}  // namespace
