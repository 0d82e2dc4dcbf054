// sepia run as a user runs it: photographs in a folder, documents beside them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "photo/icc.h"
#include "photo_pdf_objects.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using photo_pdf::error_line;
using photo_pdf::object_text;
using photo_pdf::stream_data;

// Caption that every expected error line is built with; the program's messages are compared
// against error_line(kCaption, path, reason).
const std::string kCaption = "Sepia Error";

// The program path goes first in argv, then each photo in the order given. By default this is the
// installed sepia; tests that need a data folder missing a file pass the path of a copy instead.
RunResult run_sepia(const std::vector<std::string>& photos, const std::string& program = suite_program("sepia")) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), photos.begin(), photos.end());
    return run_command(argv);
}

// Density unit 1 is dots per inch in the JFIF header, so the page size follows from pixels over
// 300: 1200 × 1600 pixels is 4 × 5.333 inches, which is 288 × 384 points.
JpegOptions photo_at_300_dpi(int width, int height) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.density_unit = 1;
    options.x_density = 300;
    options.y_density = 300;
    return options;
}

// Reads a file from the data folder beside the program; SetUp treats an empty result as a missing
// file.
std::string data_file(const std::string& name) { return read_file(suite_program("data/" + name)); }

// The description that the toning profile gives each document as its Subject.
std::string profile_description(const std::string& path) {
    // The path is converted to UTF-16 for the loader. If the profile fails to load, or has no
    // description, the result is an empty string.
    IccProfile profile = icc_load_file(plat::utf8_to_utf16(path).c_str());
    const char16_t* description = profile ? icc_description(profile) : nullptr;
    std::string text = description ? plat::utf16_to_utf8(description) : std::string();
    icc_free(profile);
    return text;
}

// Each of the three channels must exceed 245, which leaves room for small rendering differences
// between the two renderers.
bool near_white(const Raster& raster, int x, int y) {
    return raster.at(x, y, 0) > 245 && raster.at(x, y, 1) > 245 && raster.at(x, y, 2) > 245;
}

// Formats a pixel as "(r, g, b)" for failure messages.
std::string pixel_text(const Raster& raster, int x, int y) {
    return "(" + std::to_string(raster.at(x, y, 0)) + ", " + std::to_string(raster.at(x, y, 1)) + ", " +
           std::to_string(raster.at(x, y, 2)) + ")";
}

// Each test gets a fresh fixture and so its own TempDir. SetUp stops the test early when either
// data file is absent, so later failures are not mistaken for conversion faults.
class SepiaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(data_file("mask.jpg").empty()) << "build/bin/data/mask.jpg is missing";
        ASSERT_FALSE(data_file("sepia.icc").empty()) << "build/bin/data/sepia.icc is missing";
    }
    TempDir dir;
};

// The photo is 1200 × 1600 pixels at 300 dpi, which gives the 288 × 384 point page checked below.
TEST_F(SepiaTest, PhotoBecomesOnePageThroughTheMaskWithTheToningProfile) {
    const std::string photo_path = dir / "photo.jpg";
    ASSERT_TRUE(write_jpeg(photo_path, photo_at_300_dpi(1200, 1600)));
    RunResult run = run_sepia({photo_path});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(error_lines(run).empty()) << run.err;

    const std::string pdf_path = dir / "photo.pdf";
    const std::string pdf = read_file(pdf_path);
    ASSERT_FALSE(pdf.empty()) << "no photo.pdf beside photo.jpg";
    EXPECT_TRUE(PassesIndependentReaders(pdf_path));

    // Catalog 1, information 2, page tree 3, profile 4, page 5, content 6,
    // mask 7, photograph 8.
    EXPECT_EQ(photo_pdf::trailer_size(pdf), 9);
    // The page tree, not the page, carries the default RGB space and both image names, so the page
    // inherits them.
    const std::string tree = object_text(pdf, 3);
    EXPECT_NE(tree.find("/Type /Pages"), std::string::npos) << tree;
    EXPECT_NE(tree.find("/ColorSpace << /DefaultRGB [ /ICCBased 4 0 R ] >>"), std::string::npos) << tree;
    EXPECT_NE(tree.find("/XObject << /Im0 7 0 R /Im1 8 0 R >>"), std::string::npos) << tree;
    // The profile is embedded unchanged, byte for byte.
    EXPECT_EQ(stream_data(object_text(pdf, 4)), data_file("sepia.icc")) << "object 4 should be the toning profile";
    const std::string page = object_text(pdf, 5);
    EXPECT_NE(page.find("/Contents 6 0 R"), std::string::npos) << page;
    EXPECT_NE(page.find("/MediaBox [ 0 0 288.00 384.00 ]"), std::string::npos) << page;
    // The content stream fills the page white, then scales the unit image square to 288 × 384 and
    // draws only Im1 (the photograph, object 8). The mask Im0 is reached only through the photo's
    // /SMask.
    EXPECT_EQ(stream_data(object_text(pdf, 6)),
              "1 1 1 rg 0 0 288.00 384.00 re f q 288.00 0 0 384.00 0 0 cm /Im1 Do Q");

    const std::string mask = object_text(pdf, 7);
    EXPECT_NE(mask.find("/ColorSpace /DeviceGray"), std::string::npos) << photo_pdf::dictionary_of(mask);
    EXPECT_EQ(mask.find("/SMask"), std::string::npos) << photo_pdf::dictionary_of(mask);
    // Equal bytes show that the mask JPEG is passed through without being decoded or recompressed.
    EXPECT_EQ(stream_data(mask), data_file("mask.jpg")) << "object 7 should hold data/mask.jpg byte for byte";
    const std::string image = object_text(pdf, 8);
    EXPECT_NE(image.find("/Width 1200 /Height 1600"), std::string::npos) << photo_pdf::dictionary_of(image);
    // The photo names the toning profile itself, for readers that ignore the page's default.
    EXPECT_NE(image.find("/ColorSpace [ /ICCBased 4 0 R ]\r"), std::string::npos) << photo_pdf::dictionary_of(image);
    EXPECT_NE(image.find("/SMask 7 0 R"), std::string::npos) << photo_pdf::dictionary_of(image);
    EXPECT_EQ(stream_data(image), read_file(photo_path)) << "object 8 should hold photo.jpg byte for byte";

    // Each picture is stored once.
    EXPECT_EQ(count_occurrences(pdf, read_file(photo_path)), 1u);
    EXPECT_EQ(count_occurrences(pdf, data_file("mask.jpg")), 1u);
    EXPECT_EQ(count_occurrences(pdf, "/Subtype /Image"), 2u);

    EXPECT_EQ(pdfinfo_field(pdf_path, "Title"), "photo.jpg");
    // The Subject must match what the profile reports as its own description.
    EXPECT_EQ(pdfinfo_field(pdf_path, "Subject"), profile_description(suite_program("data/sepia.icc")));
    EXPECT_EQ(pdfinfo_field(pdf_path, "Page size"), "288 x 384 pts");
    // The single page is labelled with the photo's file name.
    EXPECT_EQ(qpdf_page_labels(pdf_path), std::vector<std::string>{"photo.jpg"});
    const std::string images = pdfimages_list(pdf_path);
    EXPECT_NE(images.find("smask"), std::string::npos) << "the mask should be listed as the photo's soft mask:\n"
                                                       << images;
}

// Luminance uses Rec. 709 weights scaled by 10000, with integer division. White (255, 255, 255)
// gives 10000 × 255 / 10000 = 255, and black gives 0, so the limit of 200 below rejects
// near-white.
int luminance(const Raster& raster, int x, int y) {
    return (2126 * raster.at(x, y, 0) + 7152 * raster.at(x, y, 1) + 722 * raster.at(x, y, 2)) / 10000;
}

// The mask shuts the photograph out at the corners and lets it through in the
// middle; both renderers must agree. The corners of the photograph itself are
// dark (black at the top left), so a corner that shows the page proves the mask.
// The page's white fill is DeviceRGB too, so the toning profile renders it as
// well; the profile keeps white neutral, so the corners are white either way,
// while poppler (which manages colour) shows the middle in the brown tone.
TEST_F(SepiaTest, RenderedPageShowsThePageAtTheCornersAndThePhotoInTheMiddle) {
    const std::string toned_program = suite_program("sepia");
    // This copy has only mask.jpg in its data folder, so its output is untoned.
    const std::string untoned_program = photo_pdf::install_copy(dir, "sepia", {"mask.jpg"});
    for (bool toned : {true, false}) {
        SCOPED_TRACE(toned ? "with data/sepia.icc" : "without a profile");
        const std::string name = toned ? "toned" : "untoned";
        ASSERT_TRUE(write_jpeg(dir / (name + ".jpg"), photo_at_300_dpi(1200, 1600)));
        RunResult run = run_sepia({dir / (name + ".jpg")}, toned ? toned_program : untoned_program);
        ASSERT_TRUE(error_lines(run).empty()) << run.err;
        const std::string pdf_path = dir / (name + ".pdf");
        ASSERT_TRUE(PassesIndependentReaders(pdf_path));
        for (bool with_mutool : {false, true}) {
            SCOPED_TRACE(with_mutool ? "mutool draw" : "pdftoppm");
            // The page is rendered at 36 dpi, so 288 points become 288 / 72 × 36 = 144 pixels and
            // 384 points become 192.
            Raster raster = render_page(pdf_path, 1, 36, with_mutool);
            ASSERT_EQ(raster.width, 144) << "288 points at 36 dpi";
            ASSERT_EQ(raster.height, 192) << "384 points at 36 dpi";
            const int last_x = raster.width - 1, last_y = raster.height - 1;
            // The four extreme pixels are checked: top-left, top-right, bottom-left and
            // bottom-right.
            for (auto corner : {std::pair<int, int>{0, 0}, {last_x, 0}, {0, last_y}, {last_x, last_y}}) {
                const int x = corner.first, y = corner.second;
                EXPECT_TRUE(near_white(raster, x, y))
                    << "corner (" << x << ", " << y << ") should be white, is " << pixel_text(raster, x, y);
            }
            const int cx = raster.width / 2, cy = raster.height / 2;
            EXPECT_LT(luminance(raster, cx, cy), 200) << "the centre should show the photograph, is "
                                                      << pixel_text(raster, cx, cy);
            // Only the toned document rendered by pdftoppm is checked for brown, with red
            // exceeding blue by more than 20.
            if (toned && !with_mutool) {
                EXPECT_GT(raster.at(cx, cy, 0), raster.at(cx, cy, 2) + 20)
                    << "the centre should be toned brown, is " << pixel_text(raster, cx, cy);
            }
        }
    }
}

// Every refused argument gives exactly one line naming it and no document, and
// the photographs around it are still converted.
TEST_F(SepiaTest, EachBadArgumentIsReportedOnceAndTheRunGoesOn) {
    // One channel gives a greyscale JPEG and four give CMYK; both must be refused as not colour.
    JpegOptions grey = photo_at_300_dpi(40, 30);
    grey.components = 1;
    JpegOptions cmyk = photo_at_300_dpi(40, 30);
    cmyk.components = 4;
    const JpegOptions colour = photo_at_300_dpi(40, 30);
    ASSERT_TRUE(write_jpeg(dir / "first.jpg", colour));
    ASSERT_TRUE(write_jpeg(dir / "grey.jpg", grey));
    ASSERT_TRUE(write_jpeg(dir / "cmyk.jpg", cmyk));
    ASSERT_TRUE(write_jpeg(dir / "last.JPEG", colour));
    std::vector<photo_pdf::BadArgument> bad = {{dir / "grey.jpg", "a greyscale photograph", "not a colour photograph"},
                                               {dir / "cmyk.jpg", "a CMYK photograph", "not a colour photograph"}};
    // Further refusal cases are built around the same colour settings and added to the expected
    // list.
    for (const photo_pdf::BadArgument& b : photo_pdf::refused_photos(dir, colour)) bad.push_back(b);
    // The valid first and last photos surround the bad ones, so a refusal must not stop the run.
    photo_pdf::expect_each_refused_once("sepia", kCaption, dir / "first.jpg", bad, dir / "last.JPEG");

    // Only the two colour photographs with proper names became documents; the
    // folder in the way of a third is left as it was.
    EXPECT_EQ(photo_pdf::pdf_names(dir.path()), (std::vector<std::string>{"blocked.pdf", "first.pdf", "last.pdf"}));
    EXPECT_TRUE(is_directory(dir / "blocked.pdf"));
    EXPECT_TRUE(PassesIndependentReaders(dir / "first.pdf"));
    EXPECT_TRUE(PassesIndependentReaders(dir / "last.pdf"));
    // The title keeps the photo's name as given, upper-case extension included, while the document
    // is named last.pdf.
    EXPECT_EQ(pdfinfo_field(dir / "last.pdf", "Title"), "last.JPEG");
}

TEST_F(SepiaTest, WithoutTheMaskEveryPhotoFailsWithItsMessage) {
    // This copy has only the profile, so mask.jpg is absent from its data folder.
    const std::string program = photo_pdf::install_copy(dir, "sepia", {"sepia.icc"});
    ASSERT_TRUE(write_jpeg(dir / "a.jpg", photo_at_300_dpi(40, 30)));
    ASSERT_TRUE(write_jpeg(dir / "b.jpg", photo_at_300_dpi(30, 40)));
    RunResult run = run_sepia({dir / "a.jpg", dir / "b.jpg"}, program);
    // Exit code 1 is expected when every photo fails.
    EXPECT_EQ(run.exit_code, 1);
    // The reason names the mask with a backslash separator, exactly as the program writes it.
    const std::string reason = "the data folder lacks data\\mask.jpg";
    EXPECT_EQ(error_lines(run), (std::vector<std::string>{error_line(kCaption, dir / "a.jpg", reason),
                                                          error_line(kCaption, dir / "b.jpg", reason)}));
    // Whatever was begun on disk must not pass for a finished document.
    for (const char* name : {"a.pdf", "b.pdf"})
        EXPECT_EQ(read_file(dir / name).find("%%EOF"), std::string::npos) << name << " looks complete";
}

// Without the profile the page keeps the photograph's own colours: no default
// colour space, no Subject, and every later object one number lower.
TEST_F(SepiaTest, WithoutTheProfileTheDocumentHasNoColourSpaceAndNoSubject) {
    // Without the profile the objects become catalog 1, information 2, page tree 3, page 4,
    // content 5, mask 6 and photograph 7, so the trailer size is 8.
    const std::string program = photo_pdf::install_copy(dir, "sepia", {"mask.jpg"});
    const std::string photo_path = dir / "plain.jpg";
    ASSERT_TRUE(write_jpeg(photo_path, photo_at_300_dpi(1200, 1600)));
    RunResult run = run_sepia({photo_path}, program);
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string pdf_path = dir / "plain.pdf";
    const std::string pdf = read_file(pdf_path);
    ASSERT_TRUE(PassesIndependentReaders(pdf_path));
    EXPECT_EQ(photo_pdf::trailer_size(pdf), 8);
    EXPECT_EQ(pdf.find("/ICCBased"), std::string::npos);
    EXPECT_EQ(pdf.find("/Subject"), std::string::npos);
    EXPECT_NE(object_text(pdf, 3).find("/XObject << /Im0 6 0 R /Im1 7 0 R >>"), std::string::npos)
        << object_text(pdf, 3);
    EXPECT_EQ(stream_data(object_text(pdf, 5)),
              "1 1 1 rg 0 0 288.00 384.00 re f q 288.00 0 0 384.00 0 0 cm /Im1 Do Q");
    EXPECT_NE(object_text(pdf, 7).find("/SMask 6 0 R"), std::string::npos)
        << photo_pdf::dictionary_of(object_text(pdf, 7));
}

TEST_F(SepiaTest, AProfileEmbeddedInThePhotoIsIgnored) {
    JpegOptions options = photo_at_300_dpi(60, 80);
    // The photo carries its own greyscale profile; object 4 must still be the toning profile.
    options.icc_profile = data_file("sGray.icc");
    ASSERT_FALSE(options.icc_profile.empty()) << "build/bin/data/sGray.icc is missing";
    ASSERT_TRUE(write_jpeg(dir / "tagged.jpg", options));
    RunResult run = run_sepia({dir / "tagged.jpg"});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string pdf = read_file(dir / "tagged.pdf");
    ASSERT_TRUE(PassesIndependentReaders(dir / "tagged.pdf"));
    EXPECT_NE(object_text(pdf, 3).find("/DefaultRGB [ /ICCBased 4 0 R ]"), std::string::npos) << object_text(pdf, 3);
    EXPECT_EQ(stream_data(object_text(pdf, 4)), data_file("sepia.icc"));
}

TEST_F(SepiaTest, NoPhotosMeansNoOutputAndNoMessage) {
    // The program runs from the empty temp folder with no arguments. It must succeed silently and
    // create nothing there.
    RunResult run = run_command({suite_program("sepia")}, dir.path());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(list_folder(dir.path()).empty());
}

TEST_F(SepiaTest, TheSamePhotoTwiceIsConvertedTwice) {
    ASSERT_TRUE(write_jpeg(dir / "twice.jpg", photo_at_300_dpi(40, 30)));
    // A large existing twice.pdf makes appending detectable: a document written after it would not
    // pass the readers.
    ASSERT_TRUE(write_file(dir / "twice.pdf", earlier_document(std::string(100000, 'x'))));
    // Giving the same photo twice writes twice.pdf twice. Both runs must succeed, and the result
    // must still be a single valid document.
    RunResult run = run_sepia({dir / "twice.jpg", dir / "twice.jpg"});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    EXPECT_TRUE(PassesIndependentReaders(dir / "twice.pdf")) << "the old file should be replaced, not appended to";
}

// A relative name works from the current folder, and the document lands beside
// the photograph, not beside the program.
TEST_F(SepiaTest, RelativeNamesWriteBesideThePhoto) {
    std::filesystem::create_directory(dir / "shots");
    ASSERT_TRUE(write_jpeg(dir / "shots/beach.jpg", photo_at_300_dpi(40, 30)));
    // The working folder is the temp folder, so the relative name resolves against it and not
    // against the program's location.
    RunResult run = run_command({suite_program("sepia"), "shots/beach.jpg"}, dir.path());
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    EXPECT_TRUE(PassesIndependentReaders(dir / "shots/beach.pdf"));
    // 40 × 30 pixels at 300 dpi give 40 / 300 × 72 = 9.6 and 30 / 300 × 72 = 7.2 points.
    EXPECT_EQ(pdfinfo_field(dir / "shots/beach.pdf", "Page size"), "9.6 x 7.2 pts");
}

}  // namespace
