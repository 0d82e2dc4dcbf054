// Absolute paths from relative ones, against the current directory of the moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FullPath, RelativePathsAreJoinedToTheCurrentDirectory) {
    TempDir dir;
    std::filesystem::path before = std::filesystem::current_path();
    ASSERT_TRUE(plat::dir_change(plat::utf8_to_utf16(dir.path()).c_str()));
    struct Case {
        std::u16string path;
        std::u16string expected;
    };
    const std::u16string here = plat::utf8_to_utf16(dir.path());
    const Case cases[] = {
        {u"photos", here + u"/photos"},
        {u"a/b.pdf", here + u"/a/b.pdf"},
        {u"写真/..", here + u"/写真/.."},  // no resolving of "." and ".."
        {u"/abs/path", u"/abs/path"},
        {u"\\abs\\path", u"\\abs\\path"},
        {u"", u""},  // names nothing, and must not name the current directory
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::full_path(c.path.c_str()), c.expected)
            << plat::utf16_to_utf8(c.path) << " gave " << plat::utf16_to_utf8(plat::full_path(c.path.c_str()));
    std::filesystem::current_path(before);
}

}  // namespace
