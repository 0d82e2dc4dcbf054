// Photos whose frames not every PDF reader decodes (arithmetic-coded, lossless,
// 12-bit) are refused like unreadable photos: folio reports them, and combine's
// and index's folders leave them out, each named with its reason, while the
// other photos' pages still show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::string ppm_of(const TempDir& dir) {
    JpegOptions options;
    options.width = kWidth;
    options.height = kHeight;
    const std::string jpeg_path = dir / "source.jpg";
    EXPECT_TRUE(write_jpeg(jpeg_path, options));
    const RunResult decoded = run_command({"djpeg", "-ppm", jpeg_path});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
}

// A real arithmetic-coded photo from cjpeg.
std::string arithmetic_photo(const TempDir& dir) {
    const std::string ppm = dir / "source.ppm";
    EXPECT_TRUE(write_file(ppm, ppm_of(dir)));
    const RunResult coded = run_command({"cjpeg", "-arithmetic", ppm});
    EXPECT_EQ(coded.exit_code, 0) << coded.err;
    return coded.out;
}

// A baseline photo whose frame header is turned into another kind or precision
// (cjpeg here writes neither lossless nor 12-bit frames).
std::string refitted_photo(unsigned char code, unsigned char precision) {
    JpegOptions options;
    options.width = kWidth;
    options.height = kHeight;
    std::string jpeg = make_jpeg(options);
    const std::size_t at = jpeg.find("\xFF\xC0", 0, 2);
    EXPECT_NE(at, std::string::npos);
    jpeg[at + 1] = static_cast<char>(code);
    jpeg[at + 4] = static_cast<char>(precision);
    return jpeg;
}

struct Refused {
    const char* name;
    std::string bytes;
};

std::vector<Refused> refused_photos(const TempDir& scratch) {
    return {{"arithmetic.jpg", arithmetic_photo(scratch)},
            {"lossless.jpg", refitted_photo(0xC3, 8)},
            {"twelve_bit.jpg", refitted_photo(0xC1, 12)}};
}

// The photo shown on a page rendered at one pixel per point: within a small
// distance of the photo's own decoding.
void expect_page_shows(const std::string& pdf, int page, const std::string& decoded, bool with_mutool) {
    SCOPED_TRACE(std::string(with_mutool ? "mutool" : "pdftoppm") + ", page " + std::to_string(page));
    const Raster shown = render_page(pdf, page, 72, with_mutool);
    const Raster want = read_ppm(decoded);
    ASSERT_EQ(shown.width, kWidth);
    ASSERT_EQ(shown.height, kHeight);
    ASSERT_EQ(want.rgb.size(), shown.rgb.size());
    long total = 0;
    for (std::size_t i = 0; i < want.rgb.size(); ++i)
        total += std::abs(static_cast<int>(static_cast<unsigned char>(want.rgb[i])) -
                          static_cast<int>(static_cast<unsigned char>(shown.rgb[i])));
    EXPECT_LT(total / static_cast<long>(want.rgb.size()), 12) << "the page does not show the photo";
}

TEST(FrameTypes, FolioReportsEachPhotoOfAFrameNotEveryReaderDraws) {
    TempDir dir;
    for (const Refused& photo : refused_photos(dir)) {
        SCOPED_TRACE(photo.name);
        const std::string path = dir / photo.name;
        ASSERT_TRUE(write_file(path, photo.bytes));
        const RunResult run = run_command({suite_program("folio"), path});
        EXPECT_EQ(run.exit_code, 1);
        const std::vector<std::string> errors = error_lines(run);
        ASSERT_EQ(errors.size(), 1u) << run.err;
        EXPECT_NE(errors[0].find(photo.name), std::string::npos) << errors[0];
        const std::string pdf = path.substr(0, path.size() - 4) + ".pdf";
        EXPECT_FALSE(file_exists(pdf)) << "no document for a refused photo";
    }
}

// Each refused photo named once, in name order, by a program of `caption`.
void expect_refusals_named(const RunResult& run, const std::string& folder, const std::string& caption) {
    EXPECT_EQ(run.exit_code, 1) << run.err;
    std::vector<std::string> expected;
    for (const char* name : {"arithmetic.jpg", "lossless.jpg", "twelve_bit.jpg"})
        expected.push_back(caption + ": " + folder + "/" + name + ": a JPEG that PDF cannot carry");
    EXPECT_EQ(error_lines(run), expected) << run.err;
}

TEST(FrameTypes, CombineAndIndexLeaveSuchPhotosOutAndNameThem) {
    TempDir dir;
    const std::string folder = dir / "trip";
    std::filesystem::create_directories(folder);
    for (const Refused& photo : refused_photos(dir)) ASSERT_TRUE(write_file(folder + "/" + photo.name, photo.bytes));
    JpegOptions options;
    options.width = kWidth;
    options.height = kHeight;
    ASSERT_TRUE(write_jpeg(folder + "/b_good.jpg", options));
    ASSERT_TRUE(write_jpeg(folder + "/z_good.jpg", options));
    const std::string decoded = ppm_of(dir);

    const RunResult combined = run_command({suite_program("combine"), folder});
    expect_refusals_named(combined, folder, "Combine Error");
    const std::string pdf = dir / "trip.pdf";
    ASSERT_TRUE(file_exists(pdf));
    EXPECT_TRUE(PassesIndependentReaders(pdf));
    EXPECT_EQ(qpdf_page_labels(pdf), (std::vector<std::string>{"b_good.jpg", "z_good.jpg"}));
    for (int page = 1; page <= 2; ++page) {
        expect_page_shows(pdf, page, decoded, false);
        expect_page_shows(pdf, page, decoded, true);
    }

    const RunResult indexed = run_command({suite_program("index"), folder});
    expect_refusals_named(indexed, folder, "Index Error");
    const std::string sheet = folder + "/index.pdf";
    ASSERT_TRUE(file_exists(sheet));
    EXPECT_TRUE(PassesIndependentReadersWithExternalImages(sheet));
    const std::string text = read_file(sheet);
    for (const char* good : {"(b_good.jpg)", "(z_good.jpg)"})
        EXPECT_NE(text.find(good), std::string::npos) << good << " should be on the sheet";
    for (const char* refused : {"arithmetic", "lossless", "twelve_bit"})
        EXPECT_EQ(text.find(refused), std::string::npos) << refused << " should be left out";
}

}  // namespace
