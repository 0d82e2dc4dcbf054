// The Exif orientation, read from bytes built here, and the drawing that turns
// each of the eight orientations upright.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "pdfwriter/image_placement.h"
#include "photo/exif.h"
#include "tests/support/exif_fixture.h"

namespace {

// Test segments include the two-byte marker and the two-byte length, so an offset changed in a
// segment is four more than the offset the parser sees.
int orientation_of(const std::string& app1) {
    // The segment's data: after the marker and its length field.
    return exif_orientation(reinterpret_cast<const unsigned char*>(app1.data()) + 4, app1.size() - 4);
}

TEST(ExifOrientation, EveryValueInBothByteOrders) {
    for (bool little : {true, false})
        for (int value = 1; value <= 8; ++value)
            EXPECT_EQ(orientation_of(exif_orientation_segment(value, little)), value)
                << value << (little ? " little-endian" : " big-endian");
}

// Each damaged copy starts from one good big-endian segment with orientation 6, asserted first. So
// each case differs from a segment the parser accepts only in the bytes its label names.
TEST(ExifOrientation, AnythingMissingOrDamagedIsUpright) {
    const std::string good = exif_orientation_segment(6, false);
    ASSERT_EQ(orientation_of(good), 6);
    // Offsets in the segment: 4 marker and length, 6 "Exif\0\0", then the TIFF block:
    // 8 header, IFD0 at 8: a count of 2, the Software entry, the orientation entry.
    const std::size_t tiff = 10, ifd = tiff + 8, entry = ifd + 2 + 12;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Overwrites with.size() bytes at `at` and keeps the length; changed(tiff, "IM") puts a mixed
    // byte-order mark over segment bytes 10 and 11.
    auto changed = [&good](std::size_t at, const std::string& with) {
        std::string s = good;
        s.replace(at, with.size(), with);
        return s;
    };
    // With ifd 18 and entry 32, the IFD0 offset field is at 14, entry + 2 is the orientation
    // entry's type and entry + 4 its count. A first IFD count of 1 leaves only the Software entry.
    // The cut at entry + 6 keeps the entry's tag, its type and half its count.
    const Case cases[] = {
        {"value 0, as phones write", exif_orientation_segment(0, false)},
        {"value 9", exif_orientation_segment(9, true)},
        {"value 65535", exif_orientation_segment(65535, false)},
        {"no Exif signature", changed(4, "Exib")},
        {"neither II nor MM", changed(tiff, "IM")},
        {"not TIFF's 42", changed(tiff + 2, std::string("\0\x2B", 2))},
        {"IFD0 past the segment", changed(tiff + 4, std::string("\0\0\xFF\x00", 4))},
        {"IFD0 at the very end", changed(tiff + 4, std::string("\0\0\0", 3) + static_cast<char>(good.size() - tiff))},
        {"the IFD cut before the tag", good.substr(0, entry + 6)},
        {"the tag as a LONG", changed(entry + 2, std::string("\0\x04", 2))},
        {"a count of 2", changed(entry + 4, std::string("\0\0\0\x02", 4))},
        {"no orientation entry", changed(ifd, std::string("\0\x01", 2))},
        {"an entry count running past the segment", changed(ifd, std::string("\xFF\xFF", 2))},
        {"only the signature", good.substr(0, 10)},
    };
    for (const Case& c : cases) EXPECT_EQ(orientation_of(c.bytes), kOrientationUpright) << c.what;
    EXPECT_EQ(exif_orientation(nullptr, 0), kOrientationUpright);
}

// The thumbnail is reported as an offset and a length from the data pointer given, which here is
// four bytes into the segment. A thumbnail that does not lie wholly inside must be refused.
TEST(ExifThumbnail, TheCamerasThumbnailIsFoundOnlyWhollyInsideTheSegment) {
    const std::string thumbnail = "\xFF\xD8 a small picture \xFF\xD9";
    for (bool little : {true, false}) {
        const std::string app1 = exif_thumbnail_segment(thumbnail, little);
        const auto* data = reinterpret_cast<const unsigned char*>(app1.data()) + 4;
        std::size_t offset = 0, length = 0;
        ASSERT_TRUE(exif_thumbnail(data, app1.size() - 4, &offset, &length)) << little;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data) + offset, length), thumbnail);
        // The thumbnail's IFD1 must not disturb the orientation read from the same segment.
        EXPECT_EQ(orientation_of(app1), 1) << "the orientation is read as well";
    }
    const std::string good = exif_thumbnail_segment(thumbnail, false);
    // Offsets: 4 marker and length, 6 signature, TIFF from 10; IFD0 at 18 (one
    // entry, next-IFD pointer at 32), IFD1 at 36: its entries at 38 and 50.
    auto changed = [&good](std::size_t at, const std::string& with) {
        std::string s = good;
        s.replace(at, with.size(), with);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // At 32, zeros mean there is no next IFD, and 0x00010000 points 65536 bytes in. IFD1's first
    // entry, at 38, holds the thumbnail offset in its value at 46. Its second entry, at 50, holds
    // the length in its value at 58, set here to 4096 or 0. Dropping the last five bytes leaves
    // that length reaching past the end.
    const Case cases[] = {
        {"no IFD1", changed(32, std::string(4, '\0'))},
        {"IFD1 past the segment", changed(32, std::string("\0\x01\0\0", 4))},
        {"the data run past the segment", changed(38 + 12 + 8, std::string("\0\0\x10\0", 4))},
        {"the offset past the segment", changed(38 + 8, std::string("\0\x01\0\0", 4))},
        {"no length entry", changed(38 + 12, std::string("\x01\x03", 2))},
        {"a length of 0", changed(38 + 12 + 8, std::string(4, '\0'))},
        {"cut inside the thumbnail", good.substr(0, good.size() - 5)},
    };
    for (const Case& c : cases) {
        std::size_t offset = 0, length = 0;
        EXPECT_FALSE(exif_thumbnail(reinterpret_cast<const unsigned char*>(c.bytes.data()) + 4, c.bytes.size() - 4,
                                    &offset, &length))
            << c.what;
    }
}

// Where a point of the image's unit square lands under "a b c d e f cm".
struct Matrix {
    double a, b, c, d, e, f;
    // Maps image space to page space as PDF's cm does: x = a s + c t + e, y = b s + d t + f.
    void apply(double s, double t, double* x, double* y) const {
        *x = a * s + c * t + e;
        *y = b * s + d * t + f;
    }
};

// Reads the first six numbers, which works because format_image_drawing's text begins with the
// matrix when its last argument is false. Matrix{} leaves zeros if reading stops early.
Matrix parse(const std::string& text) {
    Matrix m{};
    std::istringstream in(text);
    in >> m.a >> m.b >> m.c >> m.d >> m.e >> m.f;
    return m;
}

// Traced for orientation 6 with the 480 by 640 matrix 0 -640 480 0 0 640 expected below. (0, 1)
// maps to (480, 640), the top right, and (1, 1) maps to (480, 0), the bottom right. So the first
// stored row runs down the right side, as the case table requires.
TEST(ImagePlacement, EachOrientationPutsTheFirstStoredRowWhereExifSaysItIsSeen) {
    // The rectangle (10, 20) to (10 + 30, 20 + 40); the stored image's first row
    // runs from its first pixel (s 0, t 1) to its last (s 1, t 1). Exif names
    // the side of the upright picture the first row is seen on, and its start.
    const double x = 10, y = 20, w = 30, h = 40;
    struct Corner {
        double x, y;
    };
    const Corner top_left{x, y + h}, top_right{x + w, y + h}, bottom_left{x, y}, bottom_right{x + w, y};
    struct Case {
        int orientation;
        Corner first_pixel;
        Corner end_of_first_row;
    };
    const Case cases[] = {
        {1, top_left, top_right},       {2, top_right, top_left},       {3, bottom_right, bottom_left},
        {4, bottom_left, bottom_right}, {5, top_left, bottom_left},     {6, top_right, bottom_right},
        {7, bottom_right, top_right},   {8, bottom_left, top_left},
    };
    for (const Case& c : cases) {
        char text[256];
        ASSERT_GT(format_image_drawing(text, sizeof text, 3, c.orientation, ImageRect{x, y, w, h}, false), 0);
        const std::string drawing = text;
        ASSERT_NE(drawing.find(" cm /Im3 Do"), std::string::npos) << drawing;
        const Matrix m = parse(drawing);
        double px, py;
        m.apply(0, 1, &px, &py);
        EXPECT_DOUBLE_EQ(px, c.first_pixel.x) << "orientation " << c.orientation << ": " << drawing;
        EXPECT_DOUBLE_EQ(py, c.first_pixel.y) << "orientation " << c.orientation << ": " << drawing;
        m.apply(1, 1, &px, &py);
        EXPECT_DOUBLE_EQ(px, c.end_of_first_row.x) << "orientation " << c.orientation << ": " << drawing;
        EXPECT_DOUBLE_EQ(py, c.end_of_first_row.y) << "orientation " << c.orientation << ": " << drawing;
        // The whole square fills the rectangle: the stored last pixel lands in
        // the corner opposite the first.
        double rx, ry;
        // (1, 0) is the stored last row's last pixel. Offsets of exactly w and h from the first
        // pixel show that the turned square still spans the whole rectangle.
        m.apply(1, 0, &rx, &ry);
        EXPECT_DOUBLE_EQ(std::abs(rx - c.first_pixel.x), w) << "orientation " << c.orientation;
        EXPECT_DOUBLE_EQ(std::abs(ry - c.first_pixel.y), h) << "orientation " << c.orientation;
    }
}

// format_page_photo wraps the drawing in q and Q at the page origin; orientation 6 with 480 by 640
// gives the matrix traced above.
TEST(ImagePlacement, UprightDrawingsKeepTheirTextAndOthersAreInvalidValuesTakenUpright) {
    char text[256];
    ASSERT_GT(format_page_photo(text, sizeof text, 0, 1, 640, 480), 0);
    EXPECT_STREQ(text, "q 640.00 0 0 480.00 0 0 cm /Im0 Do Q");
    ASSERT_GT(format_image_drawing(text, sizeof text, 7, 1, ImageRect{-9.45, 14.17, 85.04, 99.21}, false), 0);
    EXPECT_STREQ(text, "85.04 0 0 99.21 -9.45 14.17 cm /Im7 Do");
    ASSERT_GT(format_page_photo(text, sizeof text, 1, 6, 480, 640), 0);
    EXPECT_STREQ(text, "q 0 -640.00 480.00 0 0 640.00 cm /Im1 Do Q");
    for (int invalid : {0, 9, -1}) {
        ASSERT_GT(format_page_photo(text, sizeof text, 0, invalid, 640, 480), 0);
        EXPECT_STREQ(text, "q 640.00 0 0 480.00 0 0 cm /Im0 Do Q") << invalid;
    }
    // A 20-byte buffer is shorter than the 36-character text, so the result is -1 rather than a
    // cut text.
    EXPECT_EQ(format_page_photo(text, 20, 0, 1, 640, 480), -1) << "a text that does not fit is refused";
    int width = 0, height = 0;
    // A quarter turn such as 6 swaps the size to 480 by 640; a half turn such as 3 keeps 640 by
    // 480.
    upright_size(640, 480, 6, &width, &height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 640);
    upright_size(640, 480, 3, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

}  // namespace
