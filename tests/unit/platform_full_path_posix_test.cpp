// Absolute paths from relative ones, against the current directory of the moment.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
        {u"\\abs\\path", here + u"/\\abs\\path"},  // a backslash is part of a name
        {u"", u""},  // names nothing, and must not name the current directory
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::full_path(c.path.c_str()), c.expected)
            << plat::utf16_to_utf8(c.path) << " gave " << plat::utf16_to_utf8(plat::full_path(c.path.c_str()));
    std::filesystem::current_path(before);
}

TEST(FullPath, APathTooLongForTheSystemIsNone) {
    TempDir dir;
    std::filesystem::path before = std::filesystem::current_path();
    // Deeper than the system takes a path: the current directory cannot be named whole.
    std::string deep = dir.path();
    ASSERT_EQ(chdir(deep.c_str()), 0);
    const std::string component(200, 'd');
    for (int i = 0; i < 22; ++i) {
        ASSERT_EQ(mkdir(component.c_str(), 0700), 0);
        ASSERT_EQ(chdir(component.c_str()), 0);
    }
    EXPECT_EQ(plat::full_path(u"photos"), u"");
    EXPECT_EQ(plat::full_paths({u"photos", u"/abs"}), (std::vector<std::u16string>{u"", u"/abs"}));
    std::filesystem::current_path(before);
}

}  // namespace
