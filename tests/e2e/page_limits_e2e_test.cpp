// Pages that take a photo's size stay within 3 to 14,400 units a side, the
// sizes every PDF 1.3 reader handles; the photo's bytes go in unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

std::string write_photo(const std::string& path, int width, int height) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.jfif = false;  // no density: one point per pixel before the limits
    EXPECT_TRUE(write_jpeg(path, options)) << path;
    return read_file(path);
}

// The DCT images of a document as pdfimages writes them out, in order.
std::vector<std::string> embedded_jpegs(const std::string& pdf, const TempDir& scratch) {
    const RunResult run = run_command({"pdfimages", "-j", pdf, scratch / "img"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> out;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img-%03d.jpg", i);
        if (!file_exists(scratch / name)) return out;
        out.push_back(read_file(scratch / name));
    }
}

struct Photo {
    const char* name;
    int width, height;
    const char* page_size;  // as pdfinfo gives it
};

// A phone panorama, a single pixel and a line of 1 x 20000 pixels (narrower than
// 1 : 4800: its thin side is widened to 3, its long side kept at 14,400).
const Photo kPhotos[] = {
    {"panorama.jpg", 16000, 3000, "14400 x 2700 pts"},
    {"pixel.jpg", 1, 1, "3 x 3 pts"},
    {"line.jpg", 1, 20000, "3 x 14400 pts"},
};

TEST(PageLimits, FolioAndSepiaPagesStayWithinTheLimitsWithTheImageUnchanged) {
    TempDir dir;
    for (const Photo& photo : kPhotos) {
        SCOPED_TRACE(photo.name);
        const std::string path = dir / photo.name;
        const std::string bytes = write_photo(path, photo.width, photo.height);
        const std::string base = path.substr(0, path.size() - 4);

        const RunResult folio = run_command({suite_program("folio"), path});
        EXPECT_EQ(folio.exit_code, 0) << folio.err;
        const std::string pdf = base + ".pdf";
        ASSERT_TRUE(file_exists(pdf));
        EXPECT_TRUE(PassesIndependentReaders(pdf));
        EXPECT_EQ(pdfinfo_field(pdf, "Page size"), photo.page_size);
        TempDir scratch;
        const std::vector<std::string> images = embedded_jpegs(pdf, scratch);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_TRUE(images[0] == bytes) << "the image stream must be the photo's bytes";

        std::filesystem::remove(pdf);
        const RunResult sepia = run_command({suite_program("sepia"), path});
        EXPECT_EQ(sepia.exit_code, 0) << sepia.err;
        ASSERT_TRUE(file_exists(pdf));
        EXPECT_TRUE(PassesIndependentReaders(pdf));
        EXPECT_EQ(pdfinfo_field(pdf, "Page size"), photo.page_size);
    }
}

TEST(PageLimits, CombinePagesStayWithinTheLimitsAndGiveThePhotosBack) {
    TempDir dir;
    const std::string folder = dir / "trip";
    std::filesystem::create_directories(folder);
    std::vector<std::string> bytes;
    for (const Photo& photo : kPhotos) bytes.push_back(write_photo(folder + "/" + photo.name, photo.width, photo.height));

    const RunResult combined = run_command({suite_program("combine"), folder});
    EXPECT_EQ(combined.exit_code, 0) << combined.err;
    const std::string pdf = dir / "trip.pdf";
    ASSERT_TRUE(file_exists(pdf));
    EXPECT_TRUE(PassesIndependentReaders(pdf));
    // Pages in name order: line, panorama, pixel.
    const RunResult sizes = run_command({"pdfinfo", "-f", "1", "-l", "3", pdf});
    for (const Photo& photo : kPhotos)
        EXPECT_NE(sizes.out.find(photo.page_size), std::string::npos) << photo.page_size << " in\n" << sizes.out;

    std::filesystem::rename(pdf, dir / "back.pdf");
    const RunResult back = run_command({suite_program("combine"), dir / "back.pdf"});
    EXPECT_EQ(back.exit_code, 0) << back.err;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_TRUE(read_file(dir / (std::string("back/") + kPhotos[i].name)) == bytes[i]) << kPhotos[i].name << " comes back exactly";
}

}  // namespace
