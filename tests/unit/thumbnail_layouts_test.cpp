// Thumbnails of photos in every colour layout decoders know, on both systems:
// made by the system's codec or by the 1/8 decoder, they keep the photo's
// components and show the colours libjpeg-turbo takes the photo for. Photos
// whose layout IJG's libjpeg 9 (inside Wine's imaging component) takes for
// another colour space are made at 1/8 everywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "photo/jpeg_eighth.h"
#include "photo/thumbnail.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/flat_jpeg.h"
#include "tests/support/pixel_rows.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kTolerance = 3;  // a flat picture encoded again, and its colours converted twice

TEST(ThumbnailLayouts, KeepTheComponentsAndColoursLibjpegTurboReads) {
    struct Case {
        const char* what;
        std::vector<int> values, ids;
        bool jfif;
        int adobe_transform;
        bool ambiguous;  // libjpeg 9 reads other colours
    };
    const Case cases[] = {
        {"grey", {201}, {}, true, -1, false},
        {"YCbCr, JFIF", {120, 90, 200}, {}, true, -1, false},
        {"RGB, Adobe transform 0, ids R, G, B", {250, 30, 140}, {'R', 'G', 'B'}, false, 0, false},
        {"CMYK, Adobe transform 0, ids C, M, Y, K", {20, 200, 230, 250}, {'C', 'M', 'Y', 'K'}, false, 0, false},
        {"YCCK, Adobe transform 2, ids 1 to 4", {150, 80, 190, 40}, {}, false, 2, false},
        {"CMYK, no Adobe segment, ids C, M, Y, K", {20, 200, 230, 250}, {'C', 'M', 'Y', 'K'}, false, -1, false},
        // Where the ids and the segments disagree.
        {"RGB, Adobe transform 0, ids 1, 2, 3", {250, 30, 140}, {}, false, 0, true},
        {"YCbCr, JFIF, ids R, G, B", {120, 90, 200}, {'R', 'G', 'B'}, true, -1, true},
        {"CMYK, no Adobe segment, ids 1 to 4", {20, 200, 230, 250}, {}, false, -1, true},
        {"CMYK, Adobe transform 0, ids 1 to 4", {20, 200, 230, 250}, {}, false, 0, true},
        {"YCCK, Adobe transform 2, ids C, M, Y, K", {150, 80, 190, 40}, {'C', 'M', 'Y', 'K'}, false, 2, true},
    };
    struct Size {
        const char* what;
        int width, height;
        bool small;  // within reach of the system's codec
    };
    const Size sizes[] = {{"800 x 600", 800, 600, true}, {"1600 x 1200", 1600, 1200, false}};
    TempDir dir;
    for (const Case& c : cases)
        for (const Size& size : sizes)
            for (bool progressive : {false, true}) {
                FlatJpeg photo;
                photo.width = size.width;
                photo.height = size.height;
                photo.values = c.values;
                photo.ids = c.ids;
                photo.jfif = c.jfif;
                photo.adobe_transform = c.adobe_transform;
                photo.progressive = progressive;
                const std::string what =
                    std::string(c.what) + ", " + size.what + (progressive ? ", progressive" : ", baseline");
                const std::string path = dir / "photo.jpg";
                ASSERT_TRUE(write_file(path, flat_jpeg(photo)));
                ThumbnailImage thumbnail;
                ASSERT_TRUE(make_thumbnail(plat::utf8_to_utf16(path).c_str(), 180, &thumbnail)) << what;
                EXPECT_EQ(thumbnail.components, static_cast<int>(c.values.size())) << what;
                // A small photo by the codec reaches 180 x 135; at 1/8 it gives only
                // 100 x 75, which is where an ambiguous one must go.
                const bool small_at_eighth = size.small && c.ambiguous;
                EXPECT_EQ(thumbnail.width, small_at_eighth ? size.width / 8 : 180) << what;
                EXPECT_EQ(thumbnail.height, small_at_eighth ? size.height / 8 : 135) << what;

                CollectedPicture back;
                ASSERT_EQ(jpeg_decode_eighth(thumbnail.jpeg.data(), thumbnail.jpeg.size(), back),
                          EighthResult::complete)
                    << what;
                ASSERT_EQ(back.components, thumbnail.components) << what;
                const std::vector<int> expected = flat_jpeg_pixel(photo);
                for (int y = 0; y < back.height; y += 3)
                    for (int x = 0; x < back.width; x += 3)
                        for (int k = 0; k < back.components; ++k)
                            ASSERT_NEAR(back.at(x, y)[k], expected[k], kTolerance)
                                << what << ": component " << k << " at " << x << "," << y;
            }
}

}  // namespace
