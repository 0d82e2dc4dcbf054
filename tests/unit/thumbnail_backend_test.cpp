// The system's own thumbnail backend (libjpeg on Linux, the imaging component
// on Windows) on a real photo of the repository, so the same test runs on both.
#include <gtest/gtest.h>

#include <string>

#include "pdfwriter/jpeg_header.h"
#include "platform/platform.h"
#include "platform/thumbnail.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& s) { return plat::utf8_to_utf16(s); }

TEST(ThumbnailBackend, ShrinksARealPhotoToItsLongerSide) {
    TempDir dir;
    // samples/colour.jpg: 480 x 320 pixels.
    const std::string photo = read_file(std::string(SUITE_SOURCE_DIR) + "/samples/colour.jpg");
    ASSERT_FALSE(photo.empty());
    ASSERT_TRUE(write_file(dir / "colour.jpg", photo));
    struct Case {
        int long_side, width, height;
    };
    for (const Case& c : {Case{180, 180, 120}, Case{100, 100, 67}, Case{1000, 480, 320}}) {
        plat::ThumbnailImage thumbnail;
        ASSERT_TRUE(plat::make_thumbnail(wide(dir / "colour.jpg").c_str(), c.long_side, &thumbnail)) << c.long_side;
        EXPECT_EQ(thumbnail.width, c.width) << c.long_side;
        EXPECT_EQ(thumbnail.height, c.height) << c.long_side;
        int w = 0, h = 0, components = 0;
        ASSERT_TRUE(jpeg_frame_in_memory(thumbnail.jpeg.data(), thumbnail.jpeg.size(), &w, &h, &components));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(components, 3) << "a colour JPEG";
        EXPECT_LT(thumbnail.jpeg.size(), photo.size()) << "smaller than the photo";
    }
}

TEST(ThumbnailBackend, WhatIsNoPhotoGivesNoneAndNothingCrashes) {
    TempDir dir;
    const std::string photo = read_file(std::string(SUITE_SOURCE_DIR) + "/samples/colour.jpg");
    ASSERT_TRUE(write_file(dir / "text.jpg", "no JPEG here"));
    ASSERT_TRUE(write_file(dir / "head.jpg", photo.substr(0, 200)));
    plat::ThumbnailImage thumbnail;
    EXPECT_FALSE(plat::make_thumbnail(wide(dir / "text.jpg").c_str(), 180, &thumbnail));
    EXPECT_FALSE(plat::make_thumbnail(wide(dir / "missing.jpg").c_str(), 180, &thumbnail));
    EXPECT_FALSE(plat::make_thumbnail(wide(dir.path()).c_str(), 180, &thumbnail)) << "a folder";
    // A photo cut inside its header: refused or shrunk, but never a crash.
    if (plat::make_thumbnail(wide(dir / "head.jpg").c_str(), 180, &thumbnail)) {
        EXPECT_GT(thumbnail.width, 0);
    }
}

}  // namespace
