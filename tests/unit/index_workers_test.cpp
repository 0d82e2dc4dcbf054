// The contact sheet made with one thumbnail worker and with several: the same
// bytes, whatever order the workers finish in. The folder mixes every kind of
// thumbnail: decoded at 1/8 (baseline and progressive), decoded by the system's
// codec (small photos), the camera's own, and the white cell of a photo that
// cannot be decoded.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "index/make_index.h"
#include "platform/platform.h"
#include "platform/workers.h"
#include "tests/support/exif_fixture.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& s) { return plat::utf8_to_utf16(s); }

// The document with its two dates, the time of writing, blanked.
std::string without_dates(const std::string& pdf) {
    static const std::regex date(R"(/(ModDate|CreationDate) \([^)]*\))");
    return std::regex_replace(pdf, date, "/$1 ()");
}

TEST(IndexWorkers, TheSheetIsTheSameWithOneWorkerOrMany) {
    TempDir dir;
    const std::string folder = dir / "trip";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (int i = 0; i < 45; ++i) {  // two pages
        JpegOptions options;
        options.seed = static_cast<unsigned>(i + 1);
        options.noise = i % 5 == 0;
        options.width = i % 3 == 0 ? 640 : 1600 + 8 * i;
        options.height = i % 3 == 0 ? 480 : 1200;
        options.progressive = i % 4 == 1;
        std::string jpeg = make_jpeg(options);
        if (i % 7 == 3) {  // the camera's own thumbnail
            JpegOptions own = options;
            own.width = 160;
            own.height = 160 * options.height / options.width;
            own.progressive = false;
            jpeg = with_segment(jpeg, exif_thumbnail_segment(make_jpeg(own), true));
        }
        if (i == 20) jpeg = jpeg.substr(0, 400);  // its header whole, its data gone: a white cell, named
        char name[32];
        std::snprintf(name, sizeof name, "photo_%02d.jpg", i);
        ASSERT_TRUE(write_file(folder + "/" + name, jpeg));
    }
    std::vector<std::string> sheets;
    for (int workers : {1, 2, plat::kMaxWorkers}) {
        FolderLeftOut left_out;
        ASSERT_NE(make_index(u"trip", u"index.pdf", wide(folder).c_str(), DataProfiles{}, &left_out, workers), 0) << workers;
        // Only the photo whose data are gone is named: its cell is white.
        ASSERT_EQ(left_out.photos.size(), 1u) << workers;
        EXPECT_EQ(left_out.photos[0].name, u"photo_20.jpg") << workers;
        EXPECT_EQ(left_out.photos[0].reason, plat::Reason::cannot_be_drawn) << workers;
        EXPECT_FALSE(left_out.beyond_capacity);
        ASSERT_TRUE(PassesIndependentReaders(folder + "/index.pdf")) << workers;
        sheets.push_back(without_dates(read_file(folder + "/index.pdf")));
    }
    EXPECT_EQ(sheets[1], sheets[0]) << "2 workers";
    EXPECT_EQ(sheets[2], sheets[0]) << plat::kMaxWorkers << " workers";

    // The cells are drawn: the first photo's (a decoded noise photo) is not white.
    const Raster page = render_page(folder + "/index.pdf", 1, 72);
    ASSERT_GT(page.width, 0);
    int not_white = 0;
    // At 72 dpi a point is a pixel: the first cell's landscape picture spans
    // x 31 to 116 and, from the top, y 53 to 117.
    for (int y = 60; y < 110; ++y)
        for (int x = 35; x < 110; ++x) not_white += page.at(x, y, 0) < 240 || page.at(x, y, 2) < 240;
    EXPECT_GT(not_white, 100);
}

}  // namespace
