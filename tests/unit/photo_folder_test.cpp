// The one collector of a folder's photographs, shared by combine and index.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdfwriter/photo_folder.h"
#include "photo/icc.h"
#include "platform/platform.h"
#include "tests/support/exif_fixture.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> names_of(const PageEntry* table, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(plat::utf16_to_utf8(table[i].name));
    return out;
}

class PhotoFolder : public ::testing::Test {
protected:
    void SetUp() override { before_ = std::filesystem::current_path(); }
    void TearDown() override { std::filesystem::current_path(before_); }
    // Collects `dir` with room for `capacity` photos.
    std::vector<std::string> collect(const std::string& dir, int capacity) {
        EXPECT_TRUE(plat::dir_change(plat::utf8_to_utf16(dir).c_str()));
        std::vector<PageEntry> table(static_cast<std::size_t>(capacity));
        facts_.assign(static_cast<std::size_t>(capacity), PhotoFacts{});
        FolderLeftOut left_out;
        const int count = collect_folder_photos(table.data(), facts_.data(), capacity, &left_out);
        beyond_capacity_ = left_out.beyond_capacity;
        left_out_.clear();
        for (const LeftOutPhoto& photo : left_out.photos)
            left_out_.push_back(plat::utf16_to_utf8(photo.name) + ": " + std::to_string(static_cast<int>(photo.reason)));
        EXPECT_GE(count, 0);
        return names_of(table.data(), std::max(count, 0));
    }
    std::filesystem::path before_;
    bool beyond_capacity_ = false;       // of the last collect
    std::vector<PhotoFacts> facts_;      // of the last collect, in its order
    std::vector<std::string> left_out_;  // of the last collect, each as name: reason
};

TEST_F(PhotoFolder, TakesTheFirstInNameOrderWhateverTheListingOrder) {
    TempDir dir;
    JpegOptions colour;
    colour.width = 8;
    colour.height = 8;
    const std::string jpeg = make_jpeg(colour);
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("img" + std::to_string(i) + (i % 3 ? ".jpg" : ".JPEG"));
    for (const std::string& name : names) ASSERT_TRUE(write_file(dir / name, jpeg));
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (int capacity : {1, 7, 40, 50}) {
        std::vector<std::string> expected(sorted.begin(), sorted.begin() + std::min(capacity, 40));
        EXPECT_EQ(collect(dir.path(), capacity), expected) << "capacity " << capacity;
        EXPECT_EQ(beyond_capacity_, capacity < 40) << "capacity " << capacity;
    }
}

TEST_F(PhotoFolder, PassesOverWhatCannotBecomeAPage) {
    TempDir dir;
    JpegOptions colour, grey, cmyk;
    colour.width = grey.width = cmyk.width = 8;
    colour.height = grey.height = cmyk.height = 8;
    grey.components = 1;
    cmyk.components = 4;
    cmyk.jfif = false;
    ASSERT_TRUE(write_jpeg(dir / "b-good.jpg", colour));
    ASSERT_TRUE(write_jpeg(dir / "a-grey.jpg", grey));
    ASSERT_TRUE(write_jpeg(dir / "a-cmyk.jpg", cmyk));
    ASSERT_TRUE(write_jpeg(dir / "a-wrong.jpgg", colour));   // matches the pattern, not the extension
    ASSERT_TRUE(write_file(dir / "a-text.jpg", "not a photo"));
    // A frame header of 0 lines and three components.
    ASSERT_TRUE(write_file(dir / "a-no-lines.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x00\x10\x03"
                                                               "\x01\x11\x00\x02\x11\x01\x03\x11\x01\xFF\xD9",
                                                               23)));
    ASSERT_EQ(mkfifo((dir / "a-fifo.jpg").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir / "a-zero.jpg").c_str()), 0);
    ASSERT_EQ(symlink((dir / "b-good.jpg").c_str(), (dir / "c-link.jpg").c_str()), 0);
    std::filesystem::create_directory(dir / "a-folder.jpg");
    // With room for one, the passed-over names must not take the place.
    EXPECT_EQ(collect(dir.path(), 1), std::vector<std::string>{"a-cmyk.jpg"});
    EXPECT_EQ(collect(dir.path(), 10), (std::vector<std::string>{"a-cmyk.jpg", "a-grey.jpg", "b-good.jpg", "c-link.jpg"}))
        << "grey and CMYK photos are photos, and so is a link to one";
    EXPECT_EQ(facts_[0].components, 4);
    EXPECT_EQ(facts_[1].components, 1);
    EXPECT_EQ(facts_[2].components, 3);
    EXPECT_EQ(facts_[2].width, 8);
    // The JPEG without lines is a photo that cannot be taken: named with its
    // reason. The text, the FIFO, the device and the folder are no photos.
    EXPECT_EQ(left_out_, std::vector<std::string>{"a-no-lines.jpg: " +
                                                  std::to_string(static_cast<int>(plat::Reason::jpeg_not_carried))});
}

// What the collector keeps of each photo: its way up and its own profile, known
// again by its key; a profile of another colour space than the photo's is none.
TEST_F(PhotoFolder, KeepsEachPhotosOrientationAndProfile) {
    TempDir dir;
    const IccProfile srgb = icc_load_file(plat::utf8_to_utf16(std::string(SUITE_SOURCE_DIR) + "/data/sRGB.icc").c_str());
    ASSERT_NE(srgb, nullptr);
    const std::string srgb_bytes(reinterpret_cast<const char*>(srgb), icc_size(srgb));
    JpegOptions colour, grey;
    colour.width = grey.width = 8;
    colour.height = grey.height = 8;
    grey.components = 1;
    colour.icc_profile = grey.icc_profile = srgb_bytes;
    ASSERT_TRUE(write_file(dir / "a.jpg", with_segment(make_jpeg(colour), exif_orientation_segment(6, true))));
    ASSERT_TRUE(write_jpeg(dir / "b.jpg", grey));
    EXPECT_EQ(collect(dir.path(), 2), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(facts_[0].orientation, 6);
    EXPECT_TRUE(facts_[0].profile == profile_key(srgb));
    EXPECT_EQ(facts_[1].profile.size, 0u) << "an RGB profile in a grey photo is no profile of it";
    icc_free(srgb);
}

}  // namespace
