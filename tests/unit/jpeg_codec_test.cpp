// The system's own JPEG codec (libjpeg on Linux, the imaging component on
// Windows), checked against files built byte by byte and read back by the
// thumbnail decoder, so the same test runs on both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "photo/jpeg_eighth.h"
#include "photo/jpeg_header.h"
#include "platform/jpeg_codec.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/flat_jpeg.h"
#include "tests/support/pixel_rows.h"
#include "tests/support/temp_dir.h"

namespace {

// 64 x 48, eight by six blocks: the left half one colour, the right half
// another, in grey, RGB or CMYK. The CMYK values are far from their
// complements, so that a codec that inverts them shows it.
struct Halves {
    int components;
    std::vector<int> left, right;
};

const Halves kHalves[] = {
    {1, {30}, {220}},
    {3, {220, 20, 20}, {20, 20, 220}},
    {4, {20, 200, 230, 60}, {240, 40, 90, 200}},
};

constexpr int kWidth = 64, kHeight = 48;
constexpr int kTolerance = 24;  // what a quality 80 encoding of an edge may move a block's average

std::vector<unsigned char> picture(const Halves& h) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * h.components);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < h.components; ++k)
                pixels[(static_cast<std::size_t>(y) * kWidth + x) * h.components + k] =
                    static_cast<unsigned char>(x < kWidth / 2 ? h.left[k] : h.right[k]);
    return pixels;
}

// Every pixel of `got` in the columns given is within kTolerance of its half's colour.
void expect_halves(const CollectedPicture& got, const Halves& h, const std::vector<int>& columns, const std::string& what) {
    ASSERT_EQ(got.components, h.components) << what;
    for (int y = 0; y < got.height; ++y)
        for (int x : columns) {
            const std::vector<int>& expected = x < got.width / 2 ? h.left : h.right;
            for (int k = 0; k < h.components; ++k)
                EXPECT_NEAR(got.at(x, y)[k], expected[k], kTolerance)
                    << what << ": component " << k << " at " << x << "," << y;
        }
}

TEST(JpegEncode, GivesABaselineJpegOfThePixelsInTheirOwnComponents) {
    TempDir dir;
    for (const Halves& h : kHalves) {
        const std::string what = std::to_string(h.components) + " components";
        const std::vector<unsigned char> pixels = picture(h);
        std::vector<unsigned char> jpeg;
        ASSERT_TRUE(plat::encode_jpeg(pixels.data(), kWidth, kHeight, h.components, &jpeg)) << what;
        int w = 0, h_pixels = 0, components = 0;
        bool baseline = false;
        ASSERT_TRUE(jpeg_scan_readable(jpeg.data(), jpeg.size(), &w, &h_pixels, &components, &baseline)) << what;
        EXPECT_EQ(w, kWidth) << what;
        EXPECT_EQ(h_pixels, kHeight) << what;
        EXPECT_EQ(components, h.components) << what;
        EXPECT_TRUE(baseline) << what;

        // Read back at 1/8 by our decoder, which takes the values as libjpeg does.
        CollectedPicture back;
        ASSERT_EQ(jpeg_decode_eighth(jpeg.data(), jpeg.size(), back), EighthResult::complete) << what;
        ASSERT_EQ(back.width, 8) << what;
        ASSERT_EQ(back.height, 6) << what;
        expect_halves(back, h, {0, 2, 5, 7}, what + ", at 1/8");

        // And whole by the system's decoder: what it writes, it reads alike.
        const std::string path = dir / (std::to_string(h.components) + ".jpg");
        ASSERT_TRUE(write_file(path, std::string(jpeg.begin(), jpeg.end())));
        CollectedPicture whole;
        ASSERT_TRUE(plat::decode_small_jpeg(plat::utf8_to_utf16(path).c_str(), kWidth, whole)) << what;
        ASSERT_EQ(whole.width, kWidth) << what;
        ASSERT_EQ(whole.height, kHeight) << what;
        expect_halves(whole, h, {0, 9, 18, 45, 54, 63}, what + ", by the system's decoder");  // off the edge
    }
}

TEST(JpegEncode, RefusesAnEmptyPictureAndOtherComponentCounts) {
    std::vector<unsigned char> jpeg;
    const unsigned char pixel[4] = {0, 0, 0, 0};
    EXPECT_FALSE(plat::encode_jpeg(pixel, 0, 1, 3, &jpeg));
    EXPECT_FALSE(plat::encode_jpeg(pixel, 1, 0, 3, &jpeg));
    for (int components : {0, 2, 5}) EXPECT_FALSE(plat::encode_jpeg(pixel, 1, 1, components, &jpeg)) << components;
}

// The system's decoder gives each photo in its own components, as libjpeg
// gives them: CMYK as stored (an Adobe photo's inverted values stay inverted),
// YCCK turned into such CMYK.
TEST(JpegDecodeSmall, GivesEachPhotoInItsOwnComponents) {
    auto flat = [](std::vector<int> values, int adobe_transform, bool jfif, std::vector<int> ids = {}) {
        FlatJpeg b;
        b.values = std::move(values);
        b.adobe_transform = adobe_transform;
        b.jfif = jfif;
        b.ids = std::move(ids);
        return b;
    };
    struct Case {
        const char* what;
        FlatJpeg photo;
    };
    // Only photos whose colours every decoder takes alike come here (see
    // jpeg_colours_unambiguous): the ids agree with the segments, as libjpeg
    // writes them.
    const Case cases[] = {
        {"grey", flat({201}, -1, true)},
        {"YCbCr", flat({120, 90, 200}, -1, true)},
        {"RGB under Adobe transform 0", flat({250, 30, 140}, 0, false, {'R', 'G', 'B'})},
        {"CMYK without an Adobe segment", flat({20, 200, 230, 250}, -1, false, {'C', 'M', 'Y', 'K'})},
        {"CMYK under Adobe transform 0", flat({20, 200, 230, 250}, 0, false, {'C', 'M', 'Y', 'K'})},
        {"YCCK under Adobe transform 2", flat({150, 80, 190, 40}, 2, false)},
    };
    TempDir dir;
    for (const Case& c : cases)
        for (bool progressive : {false, true}) {
            FlatJpeg photo = c.photo;
            photo.progressive = progressive;
            const std::string what = std::string(c.what) + (progressive ? ", progressive" : ", baseline");
            const std::string path = dir / "flat.jpg";
            ASSERT_TRUE(write_file(path, flat_jpeg(photo)));
            const std::vector<int> expected = flat_jpeg_pixel(photo);
            CollectedPicture got;
            ASSERT_TRUE(plat::decode_small_jpeg(plat::utf8_to_utf16(path).c_str(), 3, got)) << what;
            ASSERT_EQ(got.begun, 1) << what;
            ASSERT_EQ(got.components, static_cast<int>(photo.values.size())) << what;
            ASSERT_GE(got.width, 3) << what;
            ASSERT_GE(got.height, 2) << what;
            for (int y = 0; y < got.height; ++y)
                for (int x = 0; x < got.width; ++x)
                    for (int k = 0; k < got.components; ++k)
                        ASSERT_NEAR(got.at(x, y)[k], expected[k], 1)
                            << what << ": component " << k << " at " << x << "," << y;
        }
}

TEST(JpegDecodeSmall, RefusesTwoComponentsAndMorePixelsThanItMayHold) {
    TempDir dir;
    struct Case {
        const char* what;
        int width, height;
        std::vector<int> values;
    };
    const Case cases[] = {
        {"two components", 24, 16, {100, 200}},
        // Whatever size the caller took it for: the frame the codec meets counts.
        {"one pixel row more than it may hold", 1024, static_cast<int>(plat::kMaxSmallJpegPixels / 1024) + 1, {100}},
    };
    for (const Case& c : cases) {
        FlatJpeg photo;
        photo.width = c.width;
        photo.height = c.height;
        photo.values = c.values;
        ASSERT_TRUE(write_file(dir / "photo.jpg", flat_jpeg(photo)));
        CollectedPicture got;
        EXPECT_FALSE(plat::decode_small_jpeg(plat::utf8_to_utf16(dir / "photo.jpg").c_str(), 3, got)) << c.what;
        EXPECT_EQ(got.begun, 0) << c.what;
    }
    FlatJpeg largest;
    largest.width = 1024;
    largest.height = static_cast<int>(plat::kMaxSmallJpegPixels / 1024);
    largest.values = {100};
    ASSERT_TRUE(write_file(dir / "largest.jpg", flat_jpeg(largest)));
    CollectedPicture got;
    EXPECT_TRUE(plat::decode_small_jpeg(plat::utf8_to_utf16(dir / "largest.jpg").c_str(), 3, got))
        << "the largest photo it may hold";
}

}  // namespace
