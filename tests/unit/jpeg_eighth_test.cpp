// The 1/8 decoder on photos built byte by byte: what it refuses, and that a
// photo declaring a vast size or thousands of scans costs only what its bytes
// hold. Runs on both systems: nothing here needs a codec.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "photo/jpeg_eighth.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/flat_jpeg.h"
#include "tests/support/hostile_jpeg.h"
#include "tests/support/pixel_rows.h"
#include "tests/support/temp_dir.h"

namespace {

// Stands in for the thumbnail's receiver. It keeps the size that begin() announces, counts the
// rows given and copies only the last one. A fresh instance shows "nothing drawn" as rows == 0,
// and two decodes can be compared by their last rows.
struct Collected final : plat::PixelRows {
    int width = 0, height = 0, components = 0, rows = 0;
    std::vector<unsigned char> last;
    // Must come before any row(): row() sizes its copy from the width and components stored here.
    void begin(int w, int h, int n) override {
        width = w;
        height = h;
        components = n;
    }
    // Copies width * components bytes from the row, so it relies on begin() having run. The second
    // argument is ignored.
    void row(const unsigned char* pixels, int) override {
        ++rows;
        last.assign(pixels, pixels + width * components);  // the last row given
    }
};

// Adapts the byte strings built by the helpers to the decoder's unsigned-byte interface, with no
// copy.
EighthResult decode(const std::string& jpeg, Collected& rows) {
    return jpeg_decode_eighth(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), rows);
}

// Each damaged or unsupported photo must be refused before a single row reaches the receiver, so a
// caller never draws part of a photo it cannot read.
TEST(JpegEighth, RefusesWhatItDoesNotRead) {
    struct Case {
        const char* what;
        HostileJpeg build;
    };
    // Starts from the builder's default photo, which decodes (see the next test), and applies one
    // change. Each case therefore differs from a readable photo only in the fields it names.
    auto with = [](auto change) {
        HostileJpeg b;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"a first scan of AC coefficients", with([](HostileJpeg& b) { b.ss = 1, b.se = 5; })},
        {"a first scan refining DC", with([](HostileJpeg& b) { b.ah = 1; })},
        {"lossless", with([](HostileJpeg& b) { b.frame = 0xC3; })},
        {"arithmetic-coded", with([](HostileJpeg& b) { b.frame = 0xCA; })},
        {"12-bit", with([](HostileJpeg& b) { b.precision = 12; })},
        {"no scan", with([](HostileJpeg& b) { b.scan = false; })},
        {"an over-full Huffman table", with([](HostileJpeg& b) { b.dc_codes_of_length_1 = 3; })},
        {"two components", with([](HostileJpeg& b) { b.components = 2, b.scan_components = 2; })},
        {"five components", with([](HostileJpeg& b) { b.components = 5, b.scan_components = 4; })},
        {"a DC scan of one colour refining what never came", with([](HostileJpeg& b) {
             // A DC scan per component that claims to refine bits when no first pass of those bits
             // came before it.
             b.scan_per_component = true;
             b.ah = 1;
         })},
        {"grey, a scan of two", with([](HostileJpeg& b) { b.components = 1, b.scan_components = 2; })},
        {"no width", with([](HostileJpeg& b) { b.width = 0; })},
        {"a height left to a later marker", with([](HostileJpeg& b) { b.height = 0; })},
        {"sampling 5", with([](HostileJpeg& b) { b.sampling = 0x51; })},
    };
    // A fresh receiver for each case, so a row count of 0 belongs to that case alone.
    for (const Case& c : cases) {
        Collected rows;
        EXPECT_EQ(decode(hostile_jpeg(c.build), rows), EighthResult::refused) << c.what;
        EXPECT_EQ(rows.rows, 0) << c.what;
    }
    // One receiver serves both byte strings below. Only the results are checked here, not the row
    // count.
    Collected rows;
    // Start of image alone, with nothing after it to read.
    EXPECT_EQ(decode("\xFF\xD8", rows), EighthResult::refused) << "no markers";
    // Zero bytes: the decoder must refuse without reading.
    EXPECT_EQ(decode("", rows), EighthResult::refused) << "empty";
}

// A 200 x 120 photo comes out at 1/8 as 25 x 15 (200 / 8 and 120 / 8), one receiver call per
// thumbnail row.
TEST(JpegEighth, DrawsTheFirstScanWhateverFollows) {
    HostileJpeg b;
    b.width = 200;
    b.height = 120;
    Collected plain;
    ASSERT_EQ(decode(hostile_jpeg(b), plain), EighthResult::complete);
    EXPECT_EQ(plain.width, 25);
    EXPECT_EQ(plain.height, 15);
    EXPECT_EQ(plain.rows, 15);
    // DC 0 everywhere: mid-grey.
    EXPECT_EQ(plain.components, 3);
    for (unsigned char value : plain.last) EXPECT_EQ(value, 128);

    b.later_scans = 8000;  // never read
    // With 8000 scans after the first, the result, the row count and the last row stay those of
    // the plain photo. Only the first scan is drawn, so the cost does not grow with the declared
    // scans.
    Collected many;
    EXPECT_EQ(decode(hostile_jpeg(b), many), EighthResult::complete);
    EXPECT_EQ(many.rows, 15);
    EXPECT_EQ(many.last, plain.last);

    b.frame = 0xC1;  // extended sequential: AC tables are needed too
    Collected sequential;
    EXPECT_EQ(decode(hostile_jpeg(b), sequential), EighthResult::refused) << "no AC table defined";
}

// Grey, colour and CMYK photos each come out in their own components, converted
// as libjpeg converts them; one colour over the whole picture, so every pixel
// must be that colour.
TEST(JpegEighth, GivesEachPhotoInItsOwnComponents) {
    // Builds a one-colour FlatJpeg and lets each case change how its colour space is signalled.
    // flat_jpeg_pixel gives the expected pixel for the same settings.
    auto flat = [](std::vector<int> values, auto change) {
        FlatJpeg b;
        b.values = std::move(values);
        change(b);
        return b;
    };
    // Leaves the FlatJpeg defaults as they are.
    auto as_is = [](FlatJpeg&) {};
    struct Case {
        const char* what;
        FlatJpeg photo;
    };
    // The values stay the same across cases of one colour space, and only the signal changes: a
    // JFIF segment, an Adobe transform or the component ids. This shows which signal decides the
    // conversion.
    const Case cases[] = {
        {"grey", flat({201}, as_is)},
        {"grey with a JFIF segment", flat({37}, [](FlatJpeg& b) { b.jfif = true; })},
        {"YCbCr with a JFIF segment", flat({120, 90, 200}, [](FlatJpeg& b) { b.jfif = true; })},
        {"YCbCr by its ids 1, 2, 3", flat({120, 90, 200}, as_is)},
        {"YCbCr under Adobe transform 1", flat({120, 200, 60}, [](FlatJpeg& b) { b.adobe_transform = 1; })},
        {"RGB under Adobe transform 0", flat({250, 30, 140}, [](FlatJpeg& b) { b.adobe_transform = 0; })},
        {"RGB by its ids R, G, B", flat({250, 30, 140}, [](FlatJpeg& b) { b.ids = {'R', 'G', 'B'}; })},
        {"the JFIF segment outweighs the ids R, G, B", flat({120, 90, 200}, [](FlatJpeg& b) {
             b.jfif = true;
             b.ids = {'R', 'G', 'B'};
         })},
        {"CMYK without an Adobe segment", flat({20, 200, 230, 250}, as_is)},
        {"CMYK under Adobe transform 0", flat({20, 200, 230, 250}, [](FlatJpeg& b) { b.adobe_transform = 0; })},
        {"YCCK under Adobe transform 2", flat({150, 80, 190, 40}, [](FlatJpeg& b) { b.adobe_transform = 2; })},
        {"YCCK under Adobe transform 1, as libjpeg takes it", flat({150, 80, 190, 40}, [](FlatJpeg& b) {
             b.adobe_transform = 1;
         })},
        {"CMYK, ids C, M, Y, K do not matter", flat({20, 200, 230, 250}, [](FlatJpeg& b) {
             b.ids = {'C', 'M', 'Y', 'K'};
         })},
    };
    // Each case runs both baseline and progressive. The photo is copied so the const table is left
    // untouched.
    for (const Case& c : cases)
        for (bool progressive : {false, true}) {
            FlatJpeg photo = c.photo;
            photo.progressive = progressive;
            const std::string what = std::string(c.what) + (progressive ? ", progressive" : ", baseline");
            const std::string jpeg = flat_jpeg(photo);
            const std::vector<int> expected = flat_jpeg_pixel(photo);
            // CollectedPicture keeps the whole picture, so every pixel can be checked, not just
            // the last row.
            CollectedPicture got;
            ASSERT_EQ(jpeg_decode_eighth(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), got),
                      EighthResult::complete)
                << what;
            ASSERT_EQ(got.components, static_cast<int>(photo.values.size())) << what;
            // The default FlatJpeg size comes out at 1/8 as 3 x 2 pixels.
            ASSERT_EQ(got.width, 3) << what;
            ASSERT_EQ(got.height, 2) << what;
            // A tolerance of 1 absorbs rounding in the colour conversion. Since the photo is one
            // colour, every pixel must match.
            for (int y = 0; y < got.height; ++y)
                for (int x = 0; x < got.width; ++x)
                    for (int k = 0; k < got.components; ++k)
                        EXPECT_NEAR(got.at(x, y)[k], expected[k], 1)
                            << what << ": component " << k << " at " << x << "," << y;
            // baseline starts at the opposite of the expected answer, so the check below passes
            // only if jpeg_scan_readable really writes it.
            int w = 0, h = 0, components = 0;
            bool baseline = progressive;
            EXPECT_TRUE(jpeg_scan_readable(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), &w, &h,
                                           &components, &baseline))
                << what;
            EXPECT_EQ(components, got.components) << what;
            EXPECT_EQ(baseline, !progressive) << what;
        }
}

// A grey photo's one component is read block by block whatever sampling it
// declares: its scan is not interleaved.
TEST(JpegEighth, AGreyPhotoIgnoresItsSamplingFactors) {
    // Sampling values from 1 x 1 to 4 x 4 must all give the same grey decode. A one-component scan
    // has no MCU interleaving, so its factors change nothing.
    for (int sampling : {0x11, 0x22, 0x21, 0x44}) {
        HostileJpeg b;
        b.components = 1;
        b.scan_components = 1;
        b.sampling = sampling;
        b.width = 100;
        b.height = 60;
        // (104 + 7) / 8 = 13 bytes, rounding the 104 bits up to whole bytes.
        b.data_bytes = (13 * 8 + 7) / 8;  // one bit a block: 13 x 8 blocks
        Collected rows;
        EXPECT_EQ(decode(hostile_jpeg(b), rows), EighthResult::complete) << "sampling " << std::hex << sampling;
        EXPECT_EQ(rows.components, 1);
        // 100 pixels at 1/8 round up to 13 columns. Likewise 60 rows round up to 8.
        EXPECT_EQ(rows.width, 13);
        EXPECT_EQ(rows.rows, 8) << "sampling " << std::hex << sampling;
    }
}

// Neither the declared size nor the sampling may make the decoder allocate or loop beyond what the
// data bytes supply. Each photo ends partial, with only the rows its bytes reach.
TEST(JpegEighth, AVastDeclaredSizeCostsOnlyItsBytes) {
    struct Case {
        const char* what;
        int width, height, sampling;
        std::size_t data_bytes;
        int rows;  // thumbnail rows given before the data end
    };
    // One row of 2 x 2-sampled blocks of 20000 pixels: 1250 MCUs of 6 bits, 938
    // bytes; two rows of 1/8 pixels, within the first of the thumbnail's 180.
    const Case cases[] = {
        {"20000 x 20000, 4:2:0, 600 bytes", 20000, 20000, 0x22, 600, 0},
        {"20000 x 20000, 4:2:0, one row of blocks", 20000, 20000, 0x22, 950, 1},
        {"20000 x 20000, 4:4:4, 600 bytes", 20000, 20000, 0x11, 600, 0},
        {"65500 x 65500, 4:4:4, 4000 bytes", 65500, 65500, 0x11, 4000, 1},
    };
    // Trace of the first two cases: 600 bytes fall short of the 938 that one MCU row needs, so 0
    // rows are given; 950 bytes cover it, so 1 row. Both photos report kEighthLongSide as width,
    // because the long side is scaled down to it.
    for (const Case& c : cases) {
        HostileJpeg b;
        b.width = c.width;
        b.height = c.height;
        b.sampling = c.sampling;
        b.data_bytes = c.data_bytes;
        Collected rows;
        EXPECT_EQ(decode(hostile_jpeg(b), rows), EighthResult::partial) << c.what;
        EXPECT_EQ(rows.width, kEighthLongSide) << c.what;
        EXPECT_EQ(rows.rows, c.rows) << c.what;
    }
}

// Components whose DC comes in scans of their own, in any order, are drawn
// whole; one whose scan never comes is mid-value, as its coefficients are 0.
TEST(JpegEighth, DrawsComponentsFromScansOfTheirOwn) {
    // last_first sends the last component's scan first. The cases expected complete pass
    // data_bytes 0.
    struct Case {
        const char* what;
        int width, height, components, sampling;
        bool last_first;
        std::size_t data_bytes;
        EighthResult result;
        int width_given, rows;
    };
    // A 200-pixel side at 1/8 is 25, under the 180 long side, so it is given as is; 20000-pixel
    // sides are scaled to 180. In the cut case, 2 * 2500 / 8 = 625 bytes carry two of each
    // component's 2500 block rows at one bit a block. That reaches only the first of the
    // thumbnail's 180 rows.
    const Case cases[] = {
        {"colour, 4:2:0, in frame order", 200, 120, 3, 0x22, false, 0, EighthResult::complete, 25, 15},
        {"colour, 4:2:0, the last first", 200, 120, 3, 0x22, true, 0, EighthResult::complete, 25, 15},
        {"CMYK, 4:4:4, the last first", 200, 120, 4, 0x11, true, 0, EighthResult::complete, 25, 15},
        {"grey", 200, 120, 1, 0x11, false, 0, EighthResult::complete, 25, 15},
        // 2500 x 2500 blocks of each component, a few kilobytes of bytes.
        {"colour 20000 x 20000, 4:4:4", 20000, 20000, 3, 0x11, true, 0, EighthResult::complete, 180, 180},
        {"colour 20000 x 20000, 4:2:0", 20000, 20000, 3, 0x22, false, 0, EighthResult::complete, 180, 180},
        {"colour 20000 x 20000, each scan cut after 2 rows of blocks", 20000, 20000, 3, 0x11, false, 2 * 2500 / 8,
         EighthResult::partial, 180, 1},
    };
    // Every component's data is DC 0, so every value given must be 128, whatever the scan order or
    // cut.
    for (const Case& c : cases) {
        HostileJpeg b;
        b.width = c.width;
        b.height = c.height;
        b.components = c.components;
        b.sampling = c.sampling;
        b.scan_per_component = true;
        b.last_first = c.last_first;
        b.data_bytes = c.data_bytes;
        Collected rows;
        EXPECT_EQ(decode(hostile_jpeg(b), rows), c.result) << c.what;
        EXPECT_EQ(rows.width, c.width_given) << c.what;
        EXPECT_EQ(rows.rows, c.rows) << c.what;
        for (unsigned char value : rows.last) EXPECT_EQ(value, 128) << c.what << ": DC 0 everywhere, mid-grey";
    }
    // The first of three scans alone: the other components are mid-value.
    HostileJpeg b;
    // A three-component frame, but only the first scan is written. 25 * 15 / 8 + 1 = 47 bytes
    // cover its 375 blocks at one bit each. All 15 rows are still drawn, and the result is partial
    // because two scans never came.
    b.width = 200;
    b.height = 120;
    b.scan_components = 1;
    b.data_bytes = 25 * 15 / 8 + 1;
    Collected rows;
    EXPECT_EQ(decode(hostile_jpeg(b), rows), EighthResult::partial) << "two components never came";
    EXPECT_EQ(rows.rows, 15) << "two components never came";
}

// The scan count that keeps a small photo from the system's codec, read from a
// file block by block: its data's stuffed bytes and restart markers are no scans.
TEST(JpegEighth, ScansAreCountedUpToTheLimit) {
    // within is what jpeg_scans_within must return for a limit of kMaxScans.
    struct Case {
        const char* what;
        int later_scans;
        unsigned char dc_data;
        bool within;
    };
    // later_scans counts scans after the first. kMaxScans - 1 of them makes exactly kMaxScans and
    // passes; kMaxScans of them is one too many.
    const Case cases[] = {
        {"one scan", 0, 0x00, true},
        {"the limit", kMaxScans - 1, 0x00, true},
        {"one beyond", kMaxScans, 0x00, false},
        {"8000", 8000, 0x00, false},
        {"data of stuffed bytes and restart markers", 0, 0xFF, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        HostileJpeg b;
        b.later_scans = c.later_scans;
        b.dc_data = c.dc_data;
        std::string jpeg = hostile_jpeg(b);
        if (c.dc_data == 0xFF) {  // 0xFF 0x00 and 0xFF 0xD0 in turn: every other 0xFF is a restart marker
            std::string data;
            // The pattern is inserted ahead of the file's last two bytes.
            for (int i = 0; i < 200; ++i) data += i % 2 ? "\xFF\x00" : "\xFF\xD3";
            jpeg.insert(jpeg.size() - 2, data);
        }
        const std::string path = dir / "scans.jpg";
        ASSERT_TRUE(write_file(path, jpeg));
        // The file is opened for reading and a BlockReader is begun over it. jpeg_scans_within
        // thus counts from the file a block at a time, not from memory.
        plat::File file;
        ASSERT_TRUE(plat::file_open(file, plat::utf8_to_utf16(path).c_str(), plat::OpenMode::read_existing));
        BlockReader reader;
        block_reader_begin(reader, file);
        EXPECT_EQ(jpeg_scans_within(reader, kMaxScans), c.within) << c.what;
    }
}

// The builder's default photo is 64 x 48, three components, progressive. baseline starts true, so
// reading false proves the call wrote it.
TEST(JpegEighth, AReadableCameraThumbnailIsBaselineWithItsScan) {
    HostileJpeg b;
    int w = 0, h = 0, components = 0;
    bool baseline = true;
    std::string jpeg = hostile_jpeg(b);
    EXPECT_TRUE(jpeg_scan_readable(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), &w, &h,
                                   &components, &baseline));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(components, 3);
    EXPECT_FALSE(baseline) << "progressive";
    // The same photo without its scan is not readable.
    b.scan = false;
    jpeg = hostile_jpeg(b);
    EXPECT_FALSE(jpeg_scan_readable(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), &w, &h,
                                    &components, &baseline));
}

}  // namespace
