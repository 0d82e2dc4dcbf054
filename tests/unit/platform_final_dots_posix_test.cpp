// Folder arguments ending in "." or "..": named by the folder they stand for, as
// the system resolves them on Linux ("/" alone separates; the Windows layer's
// tests take the same components away by name, with drives and both separators).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/path.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(Paths, FinalDotsAreResolvedAsTheSystemDoesAfterLinks) {
    TempDir dir;
    fs::create_directories(dir / "deep/x/y");
    fs::create_directories(dir / "trip/a/b");
    fs::create_directory_symlink("deep/x/y", dir / "lnk");
    ASSERT_TRUE(write_file(dir / "file.txt", "not a folder"));
    const std::string here = dir.path();
    // Where the system resolved "..", the path is its own, links and all resolved.
    const std::string real = fs::canonical(dir.path()).string();
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {here + "/lnk/..", real + "/deep/x"},  // the folder above the link's target, not the link's
        {here + "/lnk/../", real + "/deep/x"},
        {here + "/lnk/../..", real + "/deep"},
        {here + "/lnk/../y/.", real + "/deep/x/y"},
        {here + "/trip/a/b/../..", real + "/trip"},
        {here + "/trip/./a/../.", real + "/trip"},
        {here + "/trip/..", real},
        // "." alone goes by name: a link keeps the name it was given by.
        {here + "/lnk/.", here + "/lnk"},
        {here + "/lnk/./", here + "/lnk"},
        {here + "/trip//a/./.", here + "/trip/a"},
        {"/..", "/"},
        {"/.", "/"},
        // Nothing the system can enter: no folder.
        {here + "/zzz/..", ""},
        {here + "/zzz/.", ""},
        {here + "/file.txt/..", ""},
        {here + "/lnk/../zzz/..", ""},
        // Anything else is left as it was, a final separator and inner dots included.
        {here + "/trip/", here + "/trip/"},
        {here + "/lnk/../y", here + "/lnk/../y"},
        {here + "/zzz/../trip", here + "/zzz/../trip"},
        {here + "/trip/.hidden", here + "/trip/.hidden"},
        {here + "/trip/...", here + "/trip/..."},
        {"/", "/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(plat::path_without_final_dots(plat::utf8_to_utf16(c.path))), c.expected) << "from " << c.path;
}

}  // namespace
