// Photos stored on their side, with the Exif orientation saying which way up
// they are meant to be seen: every program that draws a photo must show it as
// ImageMagick's -auto-orient does, for all eight orientations in both TIFF
// byte orders, and still hand back the file unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "photo_pdf_objects.h"
#include "tests/support/exif_fixture.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kImageMagick[] = "/usr/bin/convert";
// Average colour of a block, 0..255 per channel: the same picture drawn and
// rendered differs by up to about 20 in a block (compression, colour
// management, resampling at the edges); a wrong way up by 60 and more (checked
// on the pictures themselves below).
constexpr double kTolerance = 30.0;
constexpr int kBlocks = 6;

// The smooth test picture runs differently along its width and height in each
// channel, so no mirroring or turn of it looks like another.
std::string stored_photo(int width, int height, int orientation, bool little_endian) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.quality = 95;
    return with_segment(make_jpeg(options), exif_orientation_segment(orientation, little_endian));
}

// The photo as an independent tool shows it.
Raster auto_oriented(const std::string& jpeg_path) {
    const RunResult r = run_command({kImageMagick, jpeg_path, "-auto-orient", "ppm:-"});
    return r.exit_code == 0 ? read_ppm(r.out) : Raster{};
}

// The mean of each channel over kBlocks x kBlocks blocks of the region
// [x0, x1) x [y0, y1) of a raster.
std::vector<double> block_means(const Raster& r, double x0, double y0, double x1, double y1) {
    std::vector<double> means;
    for (int by = 0; by < kBlocks; ++by)
        for (int bx = 0; bx < kBlocks; ++bx) {
            const int left = static_cast<int>(x0 + (x1 - x0) * bx / kBlocks + 0.5);
            const int right = static_cast<int>(x0 + (x1 - x0) * (bx + 1) / kBlocks + 0.5);
            const int top = static_cast<int>(y0 + (y1 - y0) * by / kBlocks + 0.5);
            const int bottom = static_cast<int>(y0 + (y1 - y0) * (by + 1) / kBlocks + 0.5);
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                int n = 0;
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x, ++n) sum += r.at(x, y, c);
                means.push_back(n ? sum / n : -1000);
            }
        }
    return means;
}

// The largest difference between two block grids.
double largest_difference(const std::vector<double>& a, const std::vector<double>& b) {
    double worst = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return a.size() == b.size() ? worst : 1e9;
}

struct Photo {
    std::string path;
    Raster expected;
    std::vector<double> expected_blocks;
};

class Orientation : public ::testing::Test {
protected:
    void SetUp() override {
        if (!file_exists(kImageMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    }
    // Each orientation in each byte order, stored so that the upright photo is
    // `upright_width` by `upright_height` pixels, in its own folder.
    std::vector<Photo> photos(int upright_width, int upright_height, const std::string& name = "photo.jpg") {
        std::vector<Photo> out;
        for (bool little : {true, false})
            for (int o = 1; o <= 8; ++o) {
                const bool swapped = o >= 5;
                const std::string folder = dir_ / (std::string(little ? "ii" : "mm") + std::to_string(o));
                fs::create_directories(folder);
                Photo p;
                p.path = folder + "/" + name;
                const std::string bytes = stored_photo(swapped ? upright_height : upright_width,
                                                       swapped ? upright_width : upright_height, o, little);
                EXPECT_TRUE(write_file(p.path, bytes));
                p.expected = auto_oriented(p.path);
                EXPECT_EQ(p.expected.width, upright_width) << "ImageMagick turned " << p.path;
                EXPECT_EQ(p.expected.height, upright_height);
                p.expected_blocks = block_means(p.expected, 0, 0, p.expected.width, p.expected.height);
                // The test can tell the ways up apart: mirrored or turned, the
                // picture is far from the upright one.
                if (o >= 2 && o <= 4) {
                    EXPECT_GT(largest_difference(p.expected_blocks, out[little ? 0 : 8].expected_blocks),
                              2 * kTolerance)
                        << "orientation " << o << " looks like orientation 1";
                }
                out.push_back(p);
            }
        return out;
    }
    TempDir dir_;
};

// One page showing the photo over the whole page at 1 point per pixel.
void expect_page_shows(const std::string& pdf, const Photo& photo) {
    ASSERT_TRUE(PassesIndependentReaders(pdf));
    const Raster page = render_page(pdf, 1, 72);
    ASSERT_EQ(page.width, photo.expected.width) << pdf;
    ASSERT_EQ(page.height, photo.expected.height) << pdf;
    EXPECT_LT(largest_difference(block_means(page, 0, 0, page.width, page.height), photo.expected_blocks), kTolerance)
        << pdf << " is not the photo the way up -auto-orient shows it";
}

TEST_F(Orientation, FolioShowsEveryOrientationUprightAndKeepsTheFile) {
    for (const Photo& p : photos(64, 40)) {
        SCOPED_TRACE(p.path);
        const RunResult run = run_command({suite_program("folio"), p.path});
        ASSERT_TRUE(error_lines(run).empty()) << run.err;
        const std::string pdf = p.path.substr(0, p.path.size() - 4) + ".pdf";
        expect_page_shows(pdf, p);
        // The image is the file itself, its Exif segment and all.
        const RunResult images = run_command({"pdfimages", "-j", pdf, dir_ / "extracted"});
        ASSERT_EQ(images.exit_code, 0);
        EXPECT_TRUE(read_file(dir_ / "extracted-000.jpg") == read_file(p.path)) << "pdfimages -j gives back the file";
    }
}

TEST_F(Orientation, CombineShowsEveryOrientationUprightAndGivesBackTheFile) {
    for (const Photo& p : photos(64, 40)) {
        SCOPED_TRACE(p.path);
        const std::string folder = fs::path(p.path).parent_path().string();
        const RunResult run = run_command({suite_program("combine"), folder});
        ASSERT_TRUE(error_lines(run).empty()) << run.err;
        expect_page_shows(folder + ".pdf", p);
        fs::rename(folder, folder + ".original");
        ASSERT_TRUE(error_lines(run_command({suite_program("combine"), folder + ".pdf"})).empty());
        EXPECT_TRUE(read_file(folder + "/photo.jpg") == read_file(folder + ".original/photo.jpg"))
            << "taking the document apart gives back the file byte for byte";
    }
}

TEST_F(Orientation, SepiaShowsThePhotoAndItsRoundMaskUpright) {
    // Without the toning profile the colours stay the photo's own; the mask is
    // round, so only the photo's middle, where the mask is white, is compared.
    const std::string program = photo_pdf::install_copy(dir_, "sepia", {"mask.jpg"});
    for (const Photo& p : photos(80, 60)) {
        SCOPED_TRACE(p.path);
        const RunResult run = run_command({program, p.path});
        ASSERT_TRUE(error_lines(run).empty()) << run.err;
        const std::string pdf = p.path.substr(0, p.path.size() - 4) + ".pdf";
        ASSERT_TRUE(PassesIndependentReaders(pdf));
        const Raster page = render_page(pdf, 1, 72);
        ASSERT_EQ(page.width, 80);
        ASSERT_EQ(page.height, 60);
        const double x0 = 80 * 0.35, x1 = 80 * 0.65, y0 = 60 * 0.35, y1 = 60 * 0.65;
        EXPECT_LT(largest_difference(block_means(page, x0, y0, x1, y1), block_means(p.expected, x0, y0, x1, y1)),
                  kTolerance)
            << "the middle of the page is not the upright photo";
        // The page's corners lie outside the round mask: white, whatever the orientation.
        for (int c = 0; c < 3; ++c) EXPECT_GT(page.at(0, 0, c), 240) << "the mask turned with the photo";
    }
}

TEST_F(Orientation, DozenCoversEachCellWithTheUprightPhoto) {
    // Upright photos of the cell's own proportions (3 by 3.5) fill each cell whole.
    for (const Photo& p : photos(60, 70)) {
        SCOPED_TRACE(p.path);
        const RunResult run = run_command({suite_program("dozen"), p.path});
        ASSERT_TRUE(error_lines(run).empty()) << run.err;
        const std::string pdf = p.path.substr(0, p.path.size() - 4) + ".pdf";
        ASSERT_TRUE(PassesIndependentReaders(pdf));
        const int dpi = 72;
        const Raster page = render_page(pdf, 1, dpi);
        ASSERT_GT(page.width, 0);
        // The first cell from the left and the bottom, in device pixels (y down).
        const double to_pixels = dpi / 72.0, cell_w = 85.04 * to_pixels, cell_h = 99.21 * to_pixels;
        const double left = 14.17 * to_pixels, bottom = page.height - 14.17 * to_pixels;
        // Cut marks lie on the cell's edges: the blocks keep one pixel inside.
        EXPECT_LT(largest_difference(block_means(page, left + 1, bottom - cell_h + 1, left + cell_w - 1, bottom - 1),
                                     block_means(p.expected, 1, 1, 59, 69)),
                  kTolerance)
            << "the cell does not show the upright photo";
    }
}

TEST_F(Orientation, IndexShowsEveryThumbnailUpright) {
    for (const Photo& p : photos(64, 40)) {
        SCOPED_TRACE(p.path);
        const std::string folder = fs::path(p.path).parent_path().string();
        const RunResult run = run_command({suite_program("index"), folder});
        ASSERT_TRUE(error_lines(run).empty()) << run.err;
        const std::string pdf = folder + "/index.pdf";
        ASSERT_TRUE(PassesIndependentReaders(pdf));
        // The first cell: a landscape thumbnail 3 cm wide standing on the box's
        // bottom edge at (31.18, 478.35); at 144 dpi, two pixels a point.
        const Raster page = render_page(pdf, 1, 144);
        ASSERT_GT(page.width, 0);
        const double left = 31.18 * 2, right = (31.18 + 85.04) * 2;
        const double bottom = page.height - 478.35 * 2, top = bottom - 85.04 * 40 / 64 * 2;
        EXPECT_LT(largest_difference(block_means(page, left + 1, top + 1, right - 1, bottom - 1),
                                     block_means(p.expected, 0.5, 0.5, 63.5, 39.5)),
                  kTolerance)
            << "the thumbnail is not the upright photo";
    }
}

}  // namespace
