// Thumbnails of photos: the camera's own when it is good enough, otherwise the
// photo decoded at a reduced scale and shrunk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "photo/jpeg_eighth.h"
#include "photo/jpeg_header.h"
#include "photo/thumbnail.h"
#include "platform/platform.h"
#include "tests/support/exif_fixture.h"
#include "tests/support/files.h"
#include "tests/support/hostile_jpeg.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/mozjpeg.h"
#include "tests/support/pdf_check.h"
#include "tests/support/pixel_rows.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& s) { return plat::utf8_to_utf16(s); }

std::string photo(int width, int height, bool noise = false) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.noise = noise;
    return make_jpeg(options);
}

// The thumbnail's own frame, read back by the header reader.
void expect_jpeg_of(const ThumbnailImage& thumbnail, int width, int height, int components, const char* what) {
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(jpeg_frame_in_memory(thumbnail.jpeg.data(), thumbnail.jpeg.size(), &w, &h, &n)) << what;
    EXPECT_EQ(w, width) << what;
    EXPECT_EQ(h, height) << what;
    EXPECT_EQ(n, components) << what;
    EXPECT_EQ(thumbnail.width, width) << what;
    EXPECT_EQ(thumbnail.height, height) << what;
    EXPECT_EQ(thumbnail.components, components) << what;
}

TEST(Thumbnail, ShrinksToTheLongerSideAndNeverEnlarges) {
    TempDir dir;
    struct Case {
        int width, height;
        int expected_width, expected_height;
    };
    const Case cases[] = {
        // Large photos, decoded at 1/8 from their first scan.
        {1600, 1200, 180, 135},  // 200 x 150, then shrunk
        {1200, 1600, 135, 180},  // portrait
        {1440, 1440, 180, 180},  // exactly 180
        {1204, 900, 151, 113},   // less than 180: never enlarged; a partial block is a whole pixel
        // Small photos, decoded by the system's codec at the scale that reaches 180.
        {800, 600, 180, 135},    // 1/4 scale gives 200 x 150
        {6000, 40, 180, 1},      // a strip keeps at least one line
        {64, 48, 64, 48},        // smaller than a thumbnail: its own size
    };
    for (const Case& c : cases) {
        const std::string path = dir / (std::to_string(c.width) + "x" + std::to_string(c.height) + ".jpg");
        ASSERT_TRUE(write_file(path, photo(c.width, c.height)));
        ThumbnailImage thumbnail;
        ASSERT_TRUE(make_thumbnail(wide(path).c_str(), 180, &thumbnail)) << path;
        expect_jpeg_of(thumbnail, c.expected_width, c.expected_height, 3, path.c_str());
    }
}

// The thumbnail decoded again by an independent decoder.
Raster decoded(const TempDir& dir, const ThumbnailImage& thumbnail, const std::string& name) {
    const std::string path = dir / (name + ".thumb.jpg");
    EXPECT_TRUE(write_file(path, std::string(thumbnail.jpeg.begin(), thumbnail.jpeg.end())));
    return read_ppm(run_command({"djpeg", "-pnm", path}).out);
}

TEST(Thumbnail, KeepsThePictureAndWhatADamagedPhotoStillGives) {
    TempDir dir;
    const std::string whole = photo(1440, 960);
    ASSERT_TRUE(write_file(dir / "whole.jpg", whole));
    // The same photo cut off in the middle of its data: the decoder gives the
    // rows it has and fills the rest.
    ASSERT_TRUE(write_file(dir / "cut.jpg", whole.substr(0, whole.size() / 3)));
    ThumbnailImage a, b;
    ASSERT_TRUE(make_thumbnail(wide(dir / "whole.jpg").c_str(), 180, &a));
    ASSERT_TRUE(make_thumbnail(wide(dir / "cut.jpg").c_str(), 180, &b));
    const Raster full = decoded(dir, a, "whole"), part = decoded(dir, b, "cut");
    ASSERT_EQ(full.width, 180);
    ASSERT_EQ(full.height, 120);
    ASSERT_EQ(part.width, 180);
    ASSERT_EQ(part.height, 120);
    // The smooth test picture: dark at its first pixel, its first column
    // brightening down to (127, 85, 0) or so at the bottom.
    EXPECT_LT(full.at(1, 1, 0), 40);
    EXPECT_GT(full.at(1, 118, 0), 100);
    EXPECT_LT(full.at(1, 118, 2), 60);
    int top_difference = 0, bottom_difference = 0;
    for (int x = 0; x < 180; ++x)
        for (int c = 0; c < 3; ++c) {
            top_difference = std::max(top_difference, std::abs(full.at(x, 2, c) - part.at(x, 2, c)));
            bottom_difference = std::max(bottom_difference, std::abs(full.at(x, 117, c) - part.at(x, 117, c)));
        }
    EXPECT_LT(top_difference, 8) << "the rows decoded before the break are the photo's";
    EXPECT_GT(bottom_difference, 40) << "the rows after the break are not";
}


// Our 1/8 decoder against libjpeg's on the same files, made in every layout
// that changes how blocks are read: colour and grey ones by cjpeg, CMYK ones
// (which cjpeg does not make) by libjpeg, plain and as YCCK.
TEST(Thumbnail, TheEighthDecoderDrawsWhatLibjpegDraws) {
    TempDir dir;
    // Tiles of 16 x 16 pixels, each of one colour, so that every 2 x 2-sampled
    // chroma block is flat and decodes alike at any scale; a block misplaced or
    // a channel mistaken shows at once. 1001 x 667: partial blocks at the edges.
    const int width = 1001, height = 667;
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::string cmyk;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned tile = static_cast<unsigned>((y / 16) * 97 + (x / 16) * 31);
            ppm += static_cast<char>((tile * 53) % 256);
            ppm += static_cast<char>((tile * 101 + 40) % 256);
            ppm += static_cast<char>((tile * 29 + 200) % 256);
            cmyk += ppm.substr(ppm.size() - 3);
            cmyk += static_cast<char>((tile * 71 + 90) % 256);
        }
    ASSERT_TRUE(write_file(dir / "source.ppm", ppm));
    auto by_cjpeg = [&](std::vector<std::string> options) {
        std::vector<std::string> command = {"cjpeg", "-quality", "90"};
        command.insert(command.end(), options.begin(), options.end());
        command.push_back(dir / "source.ppm");
        return run_command(command).out;
    };
    // Scan scripts of every layout encoders write: DC with a point transform
    // and its refinements, DC one colour per scan in several orders, a
    // baseline photo of one scan per colour.
    auto by_script = [&](const std::string& name, const std::string& script) {
        const std::string path = dir / (name + ".scans");
        if (!write_file(path, script)) return std::string();
        return by_cjpeg({"-sample", "2x2", "-scans", path});
    };
    auto point_transform = [](int al) {
        std::string script = "0,1,2: 0 0 0 " + std::to_string(al) + ";\n";
        for (int a = al; a > 0; --a) script += "0,1,2: 0 0 " + std::to_string(a) + " " + std::to_string(a - 1) + ";\n";
        return script + "0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n";
    };
    const std::string ac = "0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n";
    auto by_jpegtran = [&](const std::string& jpeg) {
        if (!write_file(dir / "baseline.jpg", jpeg)) return std::string();
        return run_command({"jpegtran", "-progressive", dir / "baseline.jpg"}).out;
    };
    auto by_libjpeg = [&](int cmyk_transform, bool progressive) {
        JpegOptions o;
        o.width = width;
        o.height = height;
        o.components = 4;
        o.quality = 90;
        o.cmyk_transform = cmyk_transform;
        o.progressive = progressive;
        o.pixels.assign(cmyk.begin(), cmyk.end());
        return make_jpeg(o);
    };
    struct Case {
        const char* name;
        std::string jpeg;
        int components;
        int max_difference;
    };
    const Case cases[] = {
        {"baseline-444", by_cjpeg({"-sample", "1x1"}), 3, 1},
        {"baseline-420", by_cjpeg({"-sample", "2x2"}), 3, 4},
        {"baseline-422", by_cjpeg({"-sample", "2x1"}), 3, 4},
        {"progressive-444", by_cjpeg({"-sample", "1x1", "-progressive"}), 3, 4},
        {"progressive-420", by_cjpeg({"-sample", "2x2", "-progressive"}), 3, 4},
        {"restarts-every-mcu", by_cjpeg({"-sample", "2x2", "-restart", "1B"}), 3, 4},
        {"progressive-restarts", by_cjpeg({"-sample", "2x2", "-progressive", "-restart", "3B"}), 3, 4},
        {"grey-baseline", by_cjpeg({"-grayscale"}), 1, 1},
        {"grey-progressive", by_cjpeg({"-grayscale", "-progressive"}), 1, 1},
        {"grey-restarts", by_cjpeg({"-grayscale", "-restart", "2B"}), 1, 1},
        {"cmyk-baseline", by_libjpeg(0, false), 4, 1},
        {"cmyk-progressive", by_libjpeg(0, true), 4, 1},
        {"cmyk-without-adobe-segment", by_libjpeg(-1, false), 4, 1},
        {"ycck-baseline", by_libjpeg(2, false), 4, 4},
        {"ycck-progressive", by_libjpeg(2, true), 4, 4},
        {"dc-point-transform-1", by_script("al1", point_transform(1)), 3, 4},
        {"dc-point-transform-3", by_script("al3", point_transform(3)), 3, 4},
        {"dc-point-transform-5", by_script("al5", point_transform(5)), 3, 4},
        {"dc-point-transform-5-never-refined", by_script("al5only", "0,1,2: 0 0 0 5;\n" + ac), 3, 4},
        {"dc-one-colour-per-scan", by_script("each", "0: 0 0 0 0;\n1: 0 0 0 0;\n2: 0 0 0 0;\n" + ac), 3, 4},
        {"dc-one-colour-per-scan-reversed", by_script("reversed", "2: 0 0 0 0;\n1: 0 0 0 0;\n0: 0 0 0 0;\n" + ac), 3, 4},
        {"dc-one-colour-per-scan-refined", by_script("each-refined",
                                                     "1: 0 0 0 2;\n0: 0 0 0 2;\n2: 0 0 0 2;\n2: 0 0 2 1;\n"
                                                     "0: 0 0 2 1;\n1: 0 0 2 1;\n0,1,2: 0 0 1 0;\n" + ac),
         3, 4},
        {"dc-luminance-then-chroma", by_script("y-then-c", "0: 0 0 0 1;\n1,2: 0 0 0 1;\n0,1,2: 0 0 1 0;\n" + ac), 3, 4},
        {"baseline-one-scan-per-colour", by_script("sequential", "0: 0 63 0 0;\n1: 0 63 0 0;\n2: 0 63 0 0;\n"), 3, 4},
        {"baseline-one-scan-per-colour-reversed", by_script("sequential-reversed", "2: 0 63 0 0;\n0: 0 63 0 0;\n1: 0 63 0 0;\n"), 3, 4},
        {"jpegtran-progressive", by_jpegtran(by_cjpeg({"-sample", "2x2"})), 3, 4},
        // MozJPEG's own scan script (DC of all colours, then each colour's AC).
        {"mozjpeg", mozjpeg_encode(dir / "source.ppm", 90), 3, 4},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.jpeg.empty()) << c.name;
        const DecodedJpeg expected = decode_jpeg(c.jpeg, 8);
        ASSERT_EQ(expected.components, c.components) << c.name;
        CollectedPicture got;
        ASSERT_EQ(jpeg_decode_eighth(reinterpret_cast<const unsigned char*>(c.jpeg.data()), c.jpeg.size(), got),
                  EighthResult::complete)
            << c.name;
        ASSERT_EQ(got.components, c.components) << c.name;
        ASSERT_EQ(got.width, expected.width) << c.name;
        ASSERT_EQ(got.height, expected.height) << c.name;
        int worst = 0;
        long long total = 0;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x)
                for (int k = 0; k < c.components; ++k) {
                    const int d = std::abs(got.at(x, y)[k] - expected.at(x, y, k));
                    worst = std::max(worst, d);
                    total += d;
                }
        EXPECT_LE(worst, c.max_difference) << c.name;
        EXPECT_LT(static_cast<double>(total) / (got.width * got.height * c.components), 1.0) << c.name;
    }
}

// A smooth picture of `components` components: each a ramp in its own
// direction, within 20 to 235.
std::string ramps(int width, int height, int components) {
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int across = x * 215 / (width - 1), down = y * 215 / (height - 1);
            const int ramp[4] = {20 + across, 20 + down, 20 + (across + down) / 2, 235 - across};
            for (int k = 0; k < components; ++k) pixels += static_cast<char>(ramp[k]);
        }
    return pixels;
}

// `photo` decoded whole by libjpeg and averaged down to `width` x `height`:
// what a thumbnail of it should show, in the photo's own components.
DecodedJpeg averaged(const DecodedJpeg& photo, int width, int height) {
    DecodedJpeg out;
    out.width = width;
    out.height = height;
    out.components = photo.components;
    out.pixels.resize(static_cast<std::size_t>(width) * height * photo.components);
    for (int ty = 0; ty < height; ++ty)
        for (int tx = 0; tx < width; ++tx) {
            const int x0 = tx * photo.width / width, x1 = (tx + 1) * photo.width / width;
            const int y0 = ty * photo.height / height, y1 = (ty + 1) * photo.height / height;
            for (int k = 0; k < photo.components; ++k) {
                long sum = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) sum += photo.at(x, y, k);
                out.pixels[(static_cast<std::size_t>(ty) * width + tx) * photo.components + k] =
                    static_cast<unsigned char>(sum / ((x1 - x0) * (y1 - y0)));
            }
        }
    return out;
}

// Grey, colour and CMYK photos (CMYK as libjpeg writes it, as YCCK, and without
// an Adobe segment) give thumbnails in their own components that show what
// libjpeg decodes of them, by both ways a thumbnail is made.
TEST(Thumbnail, KeepsThePhotosOwnComponentsAndValues) {
    TempDir dir;
    struct Kind {
        const char* name;
        int components;
        int cmyk_transform;
    };
    const Kind kinds[] = {
        {"grey", 1, 0}, {"colour", 3, 0}, {"cmyk", 4, 0}, {"ycck", 4, 2}, {"cmyk-without-adobe-segment", 4, -1},
    };
    struct Size {
        const char* path;
        int width, height;
    };
    // The first is decoded by the system's codec at 1/4, the second at 1/8 by ours.
    const Size sizes[] = {{"small", 800, 600}, {"eighth", 1600, 1200}};
    for (const Kind& kind : kinds)
        for (const Size& size : sizes)
            for (bool progressive : {false, true}) {
                const std::string name =
                    std::string(kind.name) + "-" + size.path + (progressive ? "-progressive" : "-baseline");
                JpegOptions o;
                o.width = size.width;
                o.height = size.height;
                o.components = kind.components;
                o.cmyk_transform = kind.cmyk_transform;
                o.progressive = progressive;
                o.quality = 90;
                const std::string picture = ramps(size.width, size.height, kind.components);
                o.pixels.assign(picture.begin(), picture.end());
                const std::string jpeg = make_jpeg(o);
                const std::string path = dir / (name + ".jpg");
                ASSERT_TRUE(write_file(path, jpeg));
                ThumbnailImage thumbnail;
                ASSERT_TRUE(make_thumbnail(wide(path).c_str(), 180, &thumbnail)) << name;
                expect_jpeg_of(thumbnail, 180, 135, kind.components, name.c_str());
                const DecodedJpeg got = decode_jpeg(std::string(thumbnail.jpeg.begin(), thumbnail.jpeg.end()));
                ASSERT_EQ(got.components, kind.components) << name;
                const DecodedJpeg expected = averaged(decode_jpeg(jpeg), 180, 135);
                int worst = 0;
                long long total = 0;
                for (int y = 0; y < got.height; ++y)
                    for (int x = 0; x < got.width; ++x)
                        for (int k = 0; k < got.components; ++k) {
                            const int d = std::abs(got.at(x, y, k) - expected.at(x, y, k));
                            worst = std::max(worst, d);
                            total += d;
                        }
                const double mean = static_cast<double>(total) / (got.width * got.height * got.components);
                // The thumbnail is encoded again (quality 80, chroma halved), and
                // both averages round down.
                EXPECT_LE(worst, 10) << name << ": the largest difference from libjpeg's picture";
                EXPECT_LT(mean, 2.0) << name << ": the mean difference from libjpeg's picture";
            }
}

// A page that shows `photo` on its left half and `thumbnail` on its right, each
// written as the suite writes them (a CMYK image with /Decode [ 1 0 1 0 ... ]).
bool write_side_by_side(const std::string& pdf, const std::string& photo, const ThumbnailImage& thumbnail) {
    PageEntry page{};
    page.width = 256;
    page.height = 96;
    page.name[0] = u'p';
    PdfDocumentSpec spec;
    const std::u16string out = wide(pdf);
    spec.output_path = out.c_str();
    spec.title = u"side by side";
    spec.page_count = 1;
    spec.image_count = 2;
    spec.shared_page = 1;
    spec.pages = &page;
    if (!pdf_begin_document(&spec)) return false;
    const std::string content = "q 128 0 0 96 0 0 cm /Im0 Do Q q 128 0 0 96 128 0 cm /Im1 Do Q";
    pdf_write_stream_object("<< /Length %ld >>", content.data(), static_cast<long>(content.size()));
    pdf_write_jpeg_image(wide(photo).c_str(), 0, 0);
    pdf_write_jpeg_bytes(thumbnail.jpeg.data(), thumbnail.jpeg.size(), thumbnail.width, thumbnail.height,
                         thumbnail.components);
    return pdf_end_document() == 1;
}

// What a reader draws: a CMYK thumbnail holds the values its photo stores, so
// with the photo's /Decode it shows the photo's colours, whether the photo is
// YCCK or CMYK, with or without an Adobe segment (the thumbnail always has
// one), and whichever way the thumbnail was made.
TEST(Thumbnail, ACmykThumbnailIsDrawnAsItsPhoto) {
    TempDir dir;
    // Four quadrants of one CMYK value each, far from one another.
    const int quadrants[4][4] = {{20, 200, 230, 250}, {240, 60, 90, 255}, {128, 128, 30, 200}, {250, 250, 250, 80}};
    struct Case {
        const char* what;
        int cmyk_transform;
        int width, height;
    };
    const Case cases[] = {
        {"ycck, at 1/8", 2, 1600, 1200},
        {"ycck, by the codec", 2, 800, 600},
        {"cmyk, at 1/8", 0, 1600, 1200},
        {"cmyk without an Adobe segment, by the codec", -1, 800, 600},
    };
    for (const Case& c : cases) {
        JpegOptions o;
        o.width = c.width;
        o.height = c.height;
        o.components = 4;
        o.cmyk_transform = c.cmyk_transform;
        o.quality = 95;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 4; ++k)
                    o.pixels.push_back(static_cast<unsigned char>(quadrants[(y * 2 / c.height) * 2 + x * 2 / c.width][k]));
        const std::string photo = dir / "photo.jpg";
        ASSERT_TRUE(write_jpeg(photo, o)) << c.what;
        ThumbnailImage thumbnail;
        ASSERT_TRUE(make_thumbnail(wide(photo).c_str(), 180, &thumbnail)) << c.what;
        ASSERT_EQ(thumbnail.components, 4) << c.what;
        const std::string pdf = dir / "side-by-side.pdf";
        ASSERT_TRUE(write_side_by_side(pdf, photo, thumbnail)) << c.what;
        EXPECT_TRUE(PassesIndependentReaders(pdf)) << c.what;
        for (bool with_mutool : {false, true}) {
            const char* reader = with_mutool ? "mutool" : "pdftoppm";
            const Raster page = render_page(pdf, 1, 72, with_mutool);
            ASSERT_EQ(page.width, 256) << c.what << ", " << reader;
            ASSERT_EQ(page.height, 96) << c.what << ", " << reader;
            for (int q = 0; q < 4; ++q) {
                const int x = 32 + 64 * (q % 2), y = 24 + 48 * (q / 2);
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(page.at(x + 128, y, channel), page.at(x, y, channel), 6)
                        << c.what << ", " << reader << ": quadrant " << q << ", channel " << channel
                        << " of the thumbnail (right) against the photo (left)";
            }
            // The quadrants themselves differ: a page of one colour would pass the above.
            EXPECT_GT(std::abs(page.at(32, 24, 0) - page.at(96, 24, 0)), 100) << c.what << ", " << reader;
        }
    }
}

TEST(Thumbnail, WhatIsNoPhotoGivesNone) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "text.jpg", "no JPEG here"));
    ASSERT_TRUE(write_file(dir / "header-only.jpg", std::string("\xFF\xD8\xFF\xD9", 4)));
    ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);
    for (const char* name : {"text.jpg", "header-only.jpg", "fifo.jpg", "missing.jpg"}) {
        ThumbnailImage thumbnail;
        EXPECT_FALSE(make_thumbnail(wide(dir / name).c_str(), 180, &thumbnail)) << name;
        EXPECT_FALSE(photo_thumbnail(wide(dir / name).c_str(), 64, 48, &thumbnail)) << name;
    }
}

TEST(PhotoThumbnail, TheCamerasOwnIsCopiedWhenLargeEnoughAndOfThePhotosShape) {
    TempDir dir;
    struct Case {
        const char* what;
        int thumb_width, thumb_height;
        bool copied;
        int frame = 0xC0, precision = 8;
        int declared_width = 0, declared_height = 0;
        bool without_scan = false;
        int photo_components = 3, thumb_components = 3;
    };
    // The photo is 1600 x 1200; its camera thumbnail one of these.
    const Case cases[] = {
        {"160 x 120, the photo's shape", 160, 120, true},
        {"640 x 480, the largest taken", 640, 480, true},
        {"too small", 120, 90, false},
        {"too large", 800, 600, false},
        {"another shape (letterboxed)", 160, 106, false},
        // The camera's thumbnail altered after it was made: readers would show
        // nothing of it, or spend minutes on it.
        {"declaring 65500 x 49125", 160, 120, false, 0xC0, 8, 65500, 49125},
        {"lossless", 160, 120, false, 0xC3},
        {"12-bit", 160, 120, false, 0xC1, 12},
        {"arithmetic-coded", 160, 120, false, 0xC9},
        {"progressive", 160, 120, false, 0xC2},
        {"without its scan", 160, 120, false, 0xC0, 8, 0, 0, true},
        // Drawn with the photo's profile, so only of the photo's components.
        {"a grey photo's grey one", 160, 120, true, 0xC0, 8, 0, 0, false, 1, 1},
        {"a grey photo's colour one", 160, 120, false, 0xC0, 8, 0, 0, false, 1, 3},
        {"a CMYK photo's colour one", 160, 120, false, 0xC0, 8, 0, 0, false, 4, 3},
        {"a CMYK photo's CMYK one", 160, 120, true, 0xC0, 8, 0, 0, false, 4, 4},
        {"a colour photo's grey one", 160, 120, false, 0xC0, 8, 0, 0, false, 3, 1},
    };
    for (const Case& c : cases) {
        // Noise, except where it would not fit the Exif segment.
        JpegOptions own_options;
        own_options.width = c.thumb_width;
        own_options.height = c.thumb_height;
        own_options.components = c.thumb_components;
        own_options.noise = c.thumb_width <= 160;
        std::string own = make_jpeg(own_options);
        if (c.frame != 0xC0 || c.precision != 8 || c.declared_width != 0)
            own = with_frame(own, static_cast<unsigned char>(c.frame), c.precision, c.declared_width, c.declared_height);
        if (c.without_scan) own = without_scan(own);
        const std::string path = dir / (std::string(c.what) + ".jpg");
        JpegOptions photo_options;
        photo_options.width = 1600;
        photo_options.height = 1200;
        photo_options.components = c.photo_components;
        ASSERT_TRUE(write_file(path, with_segment(make_jpeg(photo_options), exif_thumbnail_segment(own, true))));
        ThumbnailImage thumbnail;
        ASSERT_TRUE(photo_thumbnail(wide(path).c_str(), 1600, 1200, &thumbnail)) << c.what;
        const std::string got(thumbnail.jpeg.begin(), thumbnail.jpeg.end());
        EXPECT_EQ(got == own, c.copied) << c.what;
        if (c.copied) {
            EXPECT_EQ(thumbnail.width, c.thumb_width) << c.what;
            EXPECT_EQ(thumbnail.components, c.thumb_components) << c.what;
        } else {
            expect_jpeg_of(thumbnail, 180, 135, c.photo_components, c.what);
        }
    }
}

}  // namespace
