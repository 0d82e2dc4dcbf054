// Colour as readers show it: photos of flat colour patches stored in Display P3
// and in Adobe RGB (each profile embedded), made into documents by folio, dozen,
// combine and index, drawn by poppler, Ghostscript and pdf.js, and compared with
// the photo drawn through its own profile by lcms2 (CIEDE2000 per patch).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "photo_pdf_objects.h"
#include "tests/support/colour_check.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/pdfjs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// The readers that draw the pages: each page of a document as pixels.
struct Reader {
    const char* name;
    Raster (*draw)(const std::string& pdf_path, int page, int dpi, std::string* messages);
};
Raster draw_with_poppler(const std::string& pdf_path, int page, int dpi, std::string* messages) {
    messages->clear();
    return render_page(pdf_path, page, dpi);
}
const Reader kReaders[] = {
    {"poppler", draw_with_poppler}, {"Ghostscript", render_page_with_ghostscript}, {"pdf.js", pdfjs_render_page}};

// The photos: a phone's (Display P3) and a camera's (Adobe RGB), in name order.
struct Photo {
    const char* file;
    const char* profile_name;
    std::string (*profile)();
};
const Photo kPhotos[] = {{"1-display-p3.jpg", "Display P3", display_p3_profile},
                         {"2-adobe-rgb.jpg", "Adobe RGB", adobe_rgb_profile}};

// Where one photo is drawn: a document, its page, and which image drawn in the
// document (in the order of the content streams) shows it.
struct Drawn {
    std::string pdf;
    int page;
    std::size_t placement;
};

// A program run on the folder that holds both photos, and the colours its
// documents must show.
struct ProgramCase {
    const char* program;
    PatchChart layout;  // the charts' patches (the profile is the photo's)
    int dpi;            // the resolution the pages are drawn at
    double mean_limit, max_limit;
    // Runs the program; where each photo of kPhotos is drawn.
    std::vector<Drawn> (*run)(const std::string& program, const std::string& folder);
};

// What a reader printed holds a warning or an error (Ghostscript's start-up
// lines aside).
bool complains(const std::string& messages) {
    for (const char* word : {"rror", "arning", "****"})
        if (messages.find(word) != std::string::npos) return true;
    return false;
}

std::string stem(const std::string& file) { return file.substr(0, file.rfind('.')); }

// One document per photo, beside it.
std::vector<Drawn> one_document_a_photo(const std::string& program, const std::string& folder) {
    std::vector<std::string> argv = {suite_program(program)};
    for (const Photo& photo : kPhotos) argv.push_back(folder + "/" + photo.file);
    const RunResult run = run_command(argv);
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    std::vector<Drawn> drawn;
    for (const Photo& photo : kPhotos) drawn.push_back({folder + "/" + stem(photo.file) + ".pdf", 1, 0});
    return drawn;
}

// combine: one document of the folder, a page a photo.
std::vector<Drawn> combine_folder(const std::string& program, const std::string& folder) {
    const RunResult run = run_command({suite_program(program), folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    return {{folder + ".pdf", 1, 0}, {folder + ".pdf", 2, 1}};
}

// index: the folder's contact sheet, a thumbnail a photo.
std::vector<Drawn> index_folder(const std::string& program, const std::string& folder) {
    const RunResult run = run_command({suite_program(program), folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    return {{folder + "/index.pdf", 1, 0}, {folder + "/index.pdf", 1, 1}};
}

// folio and combine draw the photo on a page of its size (one point a pixel);
// dozen's portrait cells cut little of a portrait chart; index draws thumbnails
// of 3 cm, made from the photo decoded at 1/8 of its size and encoded again, so
// its chart has large patches and its limits are wider.
const ProgramCase kPrograms[] = {
    {"folio", {6, 5, 48, ""}, 72, 0.5, 1.5, one_document_a_photo},
    {"dozen", {5, 6, 48, ""}, 150, 0.5, 1.5, one_document_a_photo},
    {"combine", {6, 5, 48, ""}, 72, 0.5, 1.5, combine_folder},
    {"index", {6, 5, 256, ""}, 200, 1.2, 3.0, index_folder},
};

class ColourTest : public ::testing::TestWithParam<ProgramCase> {
protected:
    TempDir dir_;
};

TEST_P(ColourTest, EveryReaderShowsEachPhotoAsItsOwnProfileDoes) {
    const ProgramCase& c = GetParam();
    const std::string folder = dir_ / "photos";
    std::filesystem::create_directory(folder);
    std::vector<PatchChart> charts;
    std::vector<std::vector<Lab>> references;
    for (const Photo& photo : kPhotos) {
        PatchChart chart = c.layout;
        chart.profile = photo.profile();
        ASSERT_FALSE(chart.profile.empty()) << photo.profile_name << " profile";
        const std::string jpeg = make_patch_chart(chart);
        ASSERT_TRUE(write_file(folder + "/" + photo.file, jpeg));
        references.push_back(reference_patches(jpeg, chart));
        ASSERT_EQ(references.back().size(), static_cast<std::size_t>(kPatchColours));
        charts.push_back(chart);
    }

    const std::vector<Drawn> drawn = c.run(c.program, folder);
    ASSERT_EQ(drawn.size(), std::size(kPhotos));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(std::string(c.program) + ", " + kPhotos[i].profile_name + " photo (" + drawn[i].pdf + ", page " +
                     std::to_string(drawn[i].page) + ")");
        ASSERT_TRUE(PassesIndependentReaders(drawn[i].pdf));
        const std::vector<Placement> placements = image_placements(read_file(drawn[i].pdf));
        ASSERT_LT(drawn[i].placement, placements.size()) << "the document draws too few images";
        for (const Reader& reader : kReaders) {
            std::string messages;
            const Raster page = reader.draw(drawn[i].pdf, drawn[i].page, c.dpi, &messages);
            ASSERT_GT(page.width, 0) << reader.name << " drew nothing:\n" << messages;
            EXPECT_FALSE(complains(messages)) << reader.name << " said:\n" << messages;
            EXPECT_TRUE(ColoursWithin(references[i], rendered_patches(page, c.dpi, placements[drawn[i].placement], charts[i]),
                                      c.mean_limit, c.max_limit))
                << "drawn by " << reader.name;
        }
    }
}

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.program; }

INSTANTIATE_TEST_SUITE_P(Programs, ColourTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.program); });

// The check itself: a document of its own making whose image names its profile
// ([/ICCBased]) is drawn within the limits by every reader, pdf.js's colour
// management included; the same photo as DeviceRGB is not.
TEST(ColourCheck, EveryReaderDrawsAnImageThroughTheProfileItNames) {
    TempDir dir;
    for (const Photo& photo : kPhotos) {
        SCOPED_TRACE(photo.profile_name);
        PatchChart chart;
        chart.profile = photo.profile();
        const std::string jpeg = make_patch_chart(chart);
        const std::vector<Lab> reference = reference_patches(jpeg, chart);
        const int width = chart.columns * chart.patch, height = chart.rows * chart.patch;
        const std::string named = dir / (stem(photo.file) + "-iccbased.pdf");
        const std::string device = dir / (stem(photo.file) + "-devicergb.pdf");
        ASSERT_TRUE(write_file(named, photo_document(jpeg, width, height, chart.profile)));
        ASSERT_TRUE(write_file(device, photo_document(jpeg, width, height, "")));
        ASSERT_TRUE(PassesIndependentReaders(named));
        ASSERT_TRUE(PassesPdfjs(named));
        const Placement whole = {0, 0, static_cast<double>(width), static_cast<double>(height), "Im0"};
        for (const Reader& reader : kReaders) {
            std::string messages;
            const Raster page = reader.draw(named, 1, 72, &messages);
            EXPECT_TRUE(ColoursWithin(reference, rendered_patches(page, 72, whole, chart), 0.5, 1.5))
                << reader.name << " with [/ICCBased]:\n" << messages;
            const Raster raw = reader.draw(device, 1, 72, &messages);
            EXPECT_FALSE(ColoursWithin(reference, rendered_patches(raw, 72, whole, chart), 1.0, 100))
                << reader.name << " with /DeviceRGB should show the profile's numbers as sRGB, further off";
        }
    }
}

// sepia's toning lives in the page's default colour space; pdf.js must show the
// page as poppler does over the middle that the round mask lets through, toned
// with data/sepia.icc and, from a copy of sepia without it, untoned.
TEST(SepiaColour, PdfjsShowsThePageAsPopplerDoes) {
    TempDir dir;
    const std::string untoned_program = photo_pdf::install_copy(dir, "sepia", {"mask.jpg"});
    for (const bool toned : {true, false}) {
        SCOPED_TRACE(toned ? "with data/sepia.icc" : "without a profile");
        const std::string name = toned ? "toned" : "untoned";
        JpegOptions options;
        options.width = 1200;
        options.height = 1600;
        options.density_unit = 1;
        options.x_density = 300;
        options.y_density = 300;
        ASSERT_TRUE(write_jpeg(dir / (name + ".jpg"), options));
        const RunResult run = run_command({toned ? suite_program("sepia") : untoned_program, dir / (name + ".jpg")});
        ASSERT_TRUE(error_lines(run).empty()) << run.err;
        const std::string pdf = dir / (name + ".pdf");
        ASSERT_TRUE(PassesIndependentReaders(pdf));
        constexpr int kDpi = 72;
        std::string messages;
        const Raster poppler = render_page(pdf, 1, kDpi);
        const Raster pdfjs = pdfjs_render_page(pdf, 1, kDpi, &messages);
        ASSERT_GT(poppler.width, 0);
        ASSERT_GT(pdfjs.width, 0) << messages;
        EXPECT_FALSE(complains(messages)) << "pdf.js said:\n" << messages;
        ASSERT_EQ(pdfjs.width, poppler.width);
        ASSERT_EQ(pdfjs.height, poppler.height);
        // A grid of points within a fifth of the page's size of its middle, where
        // the mask is white.
        std::vector<Lab> expected, drawn;
        for (int row = -3; row <= 3; ++row)
            for (int column = -3; column <= 3; ++column) {
                if (row * row + column * column > 9) continue;
                const int x = poppler.width / 2 + column * poppler.width / 15;
                const int y = poppler.height / 2 + row * poppler.height / 15;
                expected.push_back(rendered_colour(poppler, x, y, 2));
                drawn.push_back(rendered_colour(pdfjs, x, y, 2));
            }
        EXPECT_TRUE(ColoursWithin(expected, drawn, 1.0, 3.0)) << "pdf.js against poppler";
    }
}

}  // namespace
