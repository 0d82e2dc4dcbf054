// Going back to the directory a program started in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives the process's working directory as getcwd reports it, or an empty string when getcwd fails
// or the path needs more than the 4096-byte buffer.
std::string current_directory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(SavedDirectoryTest, RestoresTheSavedDirectoryEvenAfterItWasRenamed) {
    TempDir dir;
    ASSERT_TRUE(plat::dir_create(plat::utf8_to_utf16(dir / "start").c_str()));
    ASSERT_TRUE(plat::dir_create(plat::utf8_to_utf16(dir / "other").c_str()));
    // Kept so the test can put the process back at the end, since every test in the process shares
    // one working directory.
    const std::string before = current_directory();

    ASSERT_TRUE(plat::dir_change(plat::utf8_to_utf16(dir / "start").c_str()));
    plat::SavedDirectory saved;
    // Saved while "start" is current; the rename below shows that dir_restore finds the directory
    // itself and not its old path.
    ASSERT_TRUE(plat::dir_save(saved));
    ASSERT_TRUE(plat::dir_change(plat::utf8_to_utf16(dir / "other").c_str()));
    ASSERT_EQ(rename((dir / "start").c_str(), (dir / "moved").c_str()), 0);
    EXPECT_TRUE(plat::dir_restore(saved));
    EXPECT_EQ(current_directory(), dir / "moved") << "the directory itself is saved, not its path";

    ASSERT_EQ(chdir(before.c_str()), 0);
}

// A SavedDirectory that dir_save never filled has nothing to return to, so dir_restore reports
// failure.
TEST(SavedDirectoryTest, NothingSavedCannotBeRestored) {
    plat::SavedDirectory saved;
    EXPECT_FALSE(plat::dir_restore(saved));
}

}  // namespace
