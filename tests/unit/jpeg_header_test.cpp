// The JPEG header reader on files built marker by marker, and the page the
// writer makes of what it read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pdfwriter/page_size.h"
#include "photo/jpeg_header.h"
#include "photo/photo_limits.h"
#include "platform/platform.h"
#include "tests/support/exif_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::string;

// Big-endian 16 bits, high byte first, as JPEG lengths and sizes are stored.
Bytes be16(unsigned value) { return Bytes{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)}; }
// High half, then low half.
Bytes be32(std::uint32_t value) { return be16(value >> 16) + be16(value & 0xFFFF); }
// A bare marker: 0xFF and its code, with no length.
Bytes marker(unsigned code) { return Bytes{'\xFF', static_cast<char>(code)}; }
// A segment with a length field that counts itself and the body.
Bytes segment(unsigned code, const Bytes& body) { return marker(code) + be16(static_cast<unsigned>(body.size()) + 2) + body; }

// Start of image, which opens every well-formed photo built here.
const Bytes kSoi = marker(0xD8);

// A JFIF APP0 segment: identifier with its NUL, version 1.1, the density unit, the x and y
// densities, then a zero thumbnail size.
Bytes jfif(int unit, int x_density, int y_density) {
    return segment(0xE0, Bytes("JFIF\0", 5) + "\x01\x01" + static_cast<char>(unit) + be16(x_density) +
                             be16(y_density) + Bytes(2, '\0'));
}

// An APP1 Exif segment in big-endian order whose 40 filler bytes hold no orientation tag. An
// orientation of 1 is expected where it appears.
Bytes exif() { return segment(0xE1, Bytes("Exif\0\0", 6) + "MM" + Bytes(40, '\x11')); }

// A frame header body: precision, height before width, component count, then for each component an
// id from 1, sampling 1 x 1 and quantisation table 0.
Bytes frame(unsigned code, int width, int height, int components, int precision = 8) {
    Bytes body = static_cast<char>(precision) + be16(height) + be16(width) + static_cast<char>(components);
    for (int i = 0; i < components; ++i) body += Bytes{static_cast<char>(i + 1), '\x11', '\0'};
    return segment(code, body);
}

// A quantisation and a Huffman table segment whose bodies are filler bytes.
Bytes tables() { return segment(0xDB, Bytes(65, '\x01')) + segment(0xC4, Bytes(30, '\x02')); }

// A one-component scan header over coefficients 0 to 63, then 100 bytes of data and the
// end-of-image marker.
Bytes scan() {
    return segment(0xDA, Bytes("\x01\x01\x00\x00\x3F\x00", 6)) + Bytes(100, '\x55') + marker(0xD9);
}

// An APP2 profile chunk: the 12-byte identifier, its sequence number, the chunk count, then the
// data. With the length field, 16 bytes come before the data.
Bytes icc_chunk(int sequence, int count, const Bytes& data) {
    return segment(0xE2, Bytes("ICC_PROFILE\0", 12) + static_cast<char>(sequence) + static_cast<char>(count) + data);
}

// A profile of `size` bytes: its size field, the "acsp" signature and a pattern.
Bytes fake_profile(std::uint32_t size, const char* signature = "acsp") {
    // The pattern mixes in i / 251, so a chunk placed at a wrong offset differs from the true
    // bytes.
    Bytes profile(size, '\0');
    for (std::uint32_t i = 0; i < size; ++i) profile[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    // The size goes at offset 0 big-endian and the signature at offset 36, where the reader looks
    // for them.
    profile.replace(0, 4, be32(size));
    profile.replace(36, 4, signature);
    return profile;
}

// The most data one chunk holds: 65535 for the length, minus 2 for the length field, minus 14 for
// the identifier and two counts.
constexpr std::size_t kChunk = 65519;

// Start of image, the caller's segments, tables, frame, then scan. The frame defaults to 640 x 480
// with three components.
Bytes photo(const Bytes& before_frame, unsigned frame_code = 0xC0, int width = 640, int height = 480,
            int components = 3) {
    return kSoi + before_frame + tables() + frame(frame_code, width, height, components) + scan();
}

// Every field starts at a value the reader never gives: result -1, each info field -7, and the
// profile pointing at a static sentinel. A test can therefore tell whether jpeg_read_info wrote
// each output.
struct Read {
    int result = -1;
    JpegInfo info{-7, -7, -7, -7, -7, -7, -7};
    IccProfile profile = reinterpret_cast<IccProfile>(&Read::sentinel);  // must be overwritten
    static int sentinel;
    // Frees only a profile the reader handed out, including null. If profile_out was never
    // written, or was passed as null, the sentinel stays and is not freed.
    ~Read() {
        if (profile != reinterpret_cast<IccProfile>(&sentinel)) std::free(profile);
    }
};
// The sentinel's address is all that matters, not its value.
int Read::sentinel = 0;

// The page the writer makes of what the header said.
struct Page {
    // In the units photo_page_size gives, tested here against pixels times 72 over the dots per
    // inch.
    double width, height;
};
// Recomputed on each call from the info alone, with no other state.
Page page_of(const JpegInfo& info) {
    Page page{};
    photo_page_size(info, &page.width, &page.height);
    return page;
}

// Each test gets its own temporary folder. read() writes the bytes to one file there and reads
// them back.
class JpegHeader : public ::testing::Test {
protected:
    TempDir dir;
    // With want_profile false, profile_out is null, so the sentinel survives and the destructor
    // frees nothing.
    void read(const Bytes& bytes, Read& out, bool want_profile = true) {
        const std::string path = dir / "photo.jpg";
        ASSERT_TRUE(write_file(path, bytes));
        // Only the result is stored here; info and profile are written in place.
        out.result = jpeg_read_info(plat::utf8_to_utf16(path).c_str(), &out.info, want_profile ? &out.profile : nullptr);
    }
};

// The expected component count, pixel size and page size for one file.
struct SizeCase {
    const char* name;
    Bytes file;
    int components, width, height;
    double page_width, page_height;
};

// Traces: 3000 x 2000 at 300 dpi is 10 x 6.67 inches, so 720 x 480. At 300 dots per cm each side
// is pixels * 72 / (300 * 2.54). Unequal densities give 288 / 144 * 72 = 144 by 100 / 72 * 72 =
// 100. Unit 0, unknown units or a zero density leave the page at the pixel size. 65535 is clamped
// to 14400 on both sides.
TEST_F(JpegHeader, FrameAndPageSize) {
    const std::vector<SizeCase> cases = {
        {"baseline without density", photo(jfif(0, 1, 1)), 3, 640, 480, 640, 480},
        {"progressive", photo(jfif(0, 1, 1), 0xC2), 3, 640, 480, 640, 480},
        {"extended sequential", photo("", 0xC1, 10, 20), 3, 10, 20, 10, 20},
        {"300 dpi", photo(jfif(1, 300, 300), 0xC0, 3000, 2000), 3, 3000, 2000, 720, 480},
        {"300 dots per cm", photo(jfif(2, 300, 300), 0xC0, 3000, 4500), 3, 3000, 4500, 3000 * 72 / (300 * 2.54),
         4500 * 72 / (300 * 2.54)},
        {"72 dpi", photo(jfif(1, 72, 72), 0xC0, 801, 599), 3, 801, 599, 801, 599},
        {"unequal densities", photo(jfif(1, 144, 72), 0xC0, 288, 100), 3, 288, 100, 144, 100},
        {"unit 0 gives aspect only", photo(jfif(0, 3, 2), 0xC0, 300, 200), 3, 300, 200, 300, 200},
        {"unknown unit", photo(jfif(7, 300, 300), 0xC0, 300, 200), 3, 300, 200, 300, 200},
        {"dpi with zero density", photo(jfif(1, 0, 300), 0xC0, 300, 200), 3, 300, 200, 300, 200},
        {"dots per cm with zero density", photo(jfif(2, 300, 0), 0xC0, 300, 200), 3, 300, 200, 300, 200},
        {"Exif without JFIF", photo(exif()), 3, 640, 480, 640, 480},
        {"greyscale", photo(jfif(1, 300, 300), 0xC0, 600, 300, 1), 1, 600, 300, 144, 72},
        {"CMYK", photo(exif(), 0xC0, 50, 60, 4), 4, 50, 60, 50, 60},
        {"leading bytes before the image", Bytes("garbage\xFF\x00\xFF", 11) + photo(jfif(1, 300, 300), 0xC0, 300, 600),
         3, 300, 600, 72, 144},
        {"ends right after the frame header", kSoi + jfif(1, 150, 150) + frame(0xC0, 150, 300, 3), 3, 150, 300, 72, 144},
        {"later frame header wins", kSoi + frame(0xC0, 1, 2, 1) + frame(0xC2, 30, 40, 3) + scan(), 3, 30, 40, 30, 40},
        {"fill-free restart markers are stepped over", kSoi + marker(0xD0) + marker(0x01) + frame(0xC0, 8, 9, 3), 3, 8,
         9, 8, 9},
        {"largest size", photo("", 0xC0, 65535, 65535), 3, 65535, 65535, 14400, 14400},
    };
    // Each case must read and give its size, and because no profile chunk is present, profile_out
    // must be set to null rather than left alone.
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Read r;
        read(c.file, r);
        ASSERT_EQ(1, r.result);
        EXPECT_EQ(c.components, r.info.components);
        EXPECT_EQ(c.width, r.info.width);
        EXPECT_EQ(c.height, r.info.height);
        EXPECT_DOUBLE_EQ(c.page_width, page_of(r.info).width);
        EXPECT_DOUBLE_EQ(c.page_height, page_of(r.info).height);
        EXPECT_EQ(nullptr, r.profile) << "no profile was embedded";
    }
}

// Orientations 5 to 8 swap the page's sides and 1 to 4 keep them. The stored pixel size never
// changes.
TEST_F(JpegHeader, ExifOrientationTurnsThePageSize) {
    // 640 x 480 pixels at 300 by 150 dpi: 153.6 x 230.4 points as stored.
    struct Case {
        const char* what;
        Bytes before_frame;
        int orientation;
        double page_width, page_height;
    };
    // The last cases show that only the first Exif segment is taken, that a missing tag or the
    // invalid value 0 reads as 1, and that another APP1 segment first does not hide the Exif one.
    const Case cases[] = {
        {"no Exif", jfif(1, 300, 150), 1, 153.6, 230.4},
        {"upright", jfif(1, 300, 150) + exif_orientation_segment(1, true), 1, 153.6, 230.4},
        {"turned half way", jfif(1, 300, 150) + exif_orientation_segment(3, false), 3, 153.6, 230.4},
        {"turned a quarter: sides swap", jfif(1, 300, 150) + exif_orientation_segment(6, true), 6, 230.4, 153.6},
        {"mirrored across the diagonal", jfif(1, 300, 150) + exif_orientation_segment(5, false), 5, 230.4, 153.6},
        {"only the first Exif segment counts",
         jfif(1, 300, 150) + exif_orientation_segment(8, false) + exif_orientation_segment(1, false), 8, 230.4, 153.6},
        {"an Exif segment without the tag", jfif(1, 300, 150) + exif(), 1, 153.6, 230.4},
        {"an invalid value", jfif(1, 300, 150) + exif_orientation_segment(0, true), 1, 153.6, 230.4},
        {"another APP1 first", jfif(1, 300, 150) + segment(0xE1, "http://ns.adobe.com/xap/1.0/") +
                                   exif_orientation_segment(7, true), 7, 230.4, 153.6},
    };
    // Each case is the same 640 x 480 photo with different segments before its frame.
    for (const Case& c : cases) {
        Read r;
        read(photo(c.before_frame), r);
        ASSERT_EQ(r.result, 1) << c.what;
        EXPECT_EQ(r.info.orientation, c.orientation) << c.what;
        EXPECT_EQ(r.info.width, 640) << c.what << ": the stored size stays";
        EXPECT_EQ(r.info.height, 480) << c.what;
        EXPECT_DOUBLE_EQ(page_of(r.info).width, c.page_width) << c.what;
        EXPECT_DOUBLE_EQ(page_of(r.info).height, c.page_height) << c.what;
    }
}

// 300 dpi sizes are compared exactly. The dots-per-cm sizes are compared as printed to two
// decimals: 3000 * 72 / 762 = 283.46 and 4500 * 72 / 762 = 425.20.
TEST_F(JpegHeader, StatedPrintSizesAreExact) {
    Read r;
    read(photo(jfif(1, 300, 300), 0xC0, 3000, 2000), r);
    ASSERT_EQ(1, r.result);
    EXPECT_EQ(720.0, page_of(r.info).width);
    EXPECT_EQ(480.0, page_of(r.info).height);
    // The same Read is reused, and its result and info are overwritten by this read.
    read(photo(jfif(2, 300, 300), 0xC0, 3000, 4500), r);
    ASSERT_EQ(1, r.result);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f x %.2f", page_of(r.info).width, page_of(r.info).height);
    EXPECT_STREQ("283.46 x 425.20", text);
}

// Each file must fail with result 0, leave info at the -7 it was given, and set profile_out to
// null, not leave it untouched.
TEST_F(JpegHeader, FilesWithoutAFrameFailAndLeaveInfoUnchanged) {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty file", ""},
        {"PNG", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + Bytes(200, '\x01')},
        {"start of image only", kSoi},
        {"scan before any frame", kSoi + jfif(1, 300, 300) + scan() + frame(0xC0, 10, 10, 3)},
        {"end of image before the frame", kSoi + marker(0xD9) + frame(0xC0, 10, 10, 3)},
        {"not a marker where one should be", kSoi + "\x12\x34" + frame(0xC0, 10, 10, 3)},
        {"frame with 0 components", kSoi + frame(0xC0, 10, 10, 0) + scan()},
        {"define-huffman-table is no frame", kSoi + segment(0xC4, "\x08" + be16(10) + be16(10) + "\x03")},
        {"JPEG-LS extension is no frame", kSoi + segment(0xC8, "\x08" + be16(10) + be16(10) + "\x03")},
        {"arithmetic conditioning is no frame", kSoi + segment(0xCC, "\x08" + be16(10) + be16(10) + "\x03")},
        {"frame cut inside its header", kSoi + frame(0xC0, 10, 10, 3).substr(0, 8)},
        {"second 0xFF taken as the marker code", Bytes("\xFF\xFF\xD8", 3) + frame(0xC0, 10, 10, 3)},
        {"segment length running past the end", kSoi + segment(0xFE, "comment").substr(0, 6)},
    };
    // A fresh Read for each case, so the -7 values are those of this read.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Read r;
        read(bytes, r);
        EXPECT_EQ(0, r.result);
        EXPECT_EQ(-7, r.info.components) << "info must stay unchanged on failure";
        EXPECT_EQ(-7, r.info.x_density);
        // Null, not the sentinel: the reader clears profile_out even when it fails.
        EXPECT_EQ(nullptr, r.profile) << "profile_out must be set to null";
    }
}

// A file that is not there and a folder in place of a file must fail like a file without a frame.
TEST_F(JpegHeader, MissingFileAndFolderFail) {
    for (const std::string& path : {dir / "missing.jpg", dir.path()}) {
        Read r;
        r.result = jpeg_read_info(plat::utf8_to_utf16(path).c_str(), &r.info, &r.profile);
        EXPECT_EQ(0, r.result) << path;
        EXPECT_EQ(nullptr, r.profile) << path;
        EXPECT_EQ(-7, r.info.width) << path;
    }
}

// 2 * 65519 + 1000 = 132038 bytes, split into two full chunks and one of 1000. The reassembled
// profile must match byte for byte and carry its size at offset 0.
TEST_F(JpegHeader, ProfileInThreeChunksIsReassembledWhole) {
    const Bytes profile = fake_profile(2 * kChunk + 1000);
    const Bytes chunks = icc_chunk(1, 3, profile.substr(0, kChunk)) + icc_chunk(2, 3, profile.substr(kChunk, kChunk)) +
                         icc_chunk(3, 3, profile.substr(2 * kChunk));
    const Bytes file = photo(jfif(1, 300, 300) + chunks, 0xC0, 1200, 1600);

    Read with_profile;
    read(file, with_profile);
    ASSERT_EQ(1, with_profile.result);
    ASSERT_NE(nullptr, with_profile.profile);
    EXPECT_EQ(profile.size(), plat::read_be32(with_profile.profile));
    EXPECT_TRUE(Bytes(reinterpret_cast<const char*>(with_profile.profile), profile.size()) == profile)
        << "the reassembled profile differs from the embedded one";

    // Without profile_out the chunks are stepped over and the rest is the same.
    Read without;
    // Without profile_out the same file must still read: 1200 / 300 * 72 = 288 and 1600 / 300 * 72
    // = 384.
    read(file, without, false);
    ASSERT_EQ(1, without.result);
    EXPECT_EQ(1200, without.info.width);
    EXPECT_EQ(288.0, page_of(without.info).width);
    EXPECT_EQ(384.0, page_of(without.info).height);
}

// An Exif segment between the two chunks must not stop the second from being placed after the
// first.
TEST_F(JpegHeader, ChunksArePlacedByTheirNumber) {
    const Bytes profile = fake_profile(kChunk + 500);
    const Bytes first = icc_chunk(1, 2, profile.substr(0, kChunk));
    const Bytes second = icc_chunk(2, 2, profile.substr(kChunk));
    Read r;
    read(photo(first + exif() + second), r);
    ASSERT_NE(nullptr, r.profile);
    EXPECT_TRUE(Bytes(reinterpret_cast<const char*>(r.profile), profile.size()) == profile);

    // A chunk met before the first is skipped: its part of the block stays zero.
    Read early;
    // The first chunk still fills the first 65519 bytes, and the last 500 bytes are zero.
    read(photo(second + first), early);
    ASSERT_EQ(1, early.result);
    ASSERT_NE(nullptr, early.profile);
    EXPECT_TRUE(Bytes(reinterpret_cast<const char*>(early.profile), kChunk) == profile.substr(0, kChunk));
    EXPECT_EQ(Bytes(500, '\0'), Bytes(reinterpret_cast<const char*>(early.profile) + kChunk, 500));
}

// tiny declares 100 bytes, under the 132 of a profile header and its tag count. huge declares
// almost 4 GiB, and bigger_than_file declares 5000000 bytes in a file far smaller.
TEST_F(JpegHeader, DamagedProfilesNeverReachOutsideTheirBlock) {
    const Bytes small = fake_profile(400);
    Bytes tiny = fake_profile(200);
    tiny.replace(0, 4, be32(100));  // declares fewer bytes than a header and tag count
    Bytes huge = fake_profile(300);
    huge.replace(0, 4, be32(0xFFFFFFF0u));
    Bytes bigger_than_file = fake_profile(300);
    bigger_than_file.replace(0, 4, be32(5000000));

    struct Case {
        const char* name;
        Bytes segments;
        bool expect_profile;
        Bytes expect_bytes;
    };
    Bytes clipped = small;  // a chunk longer than the declared size is cut at the block's end
    // In the "starts anew" cases a later chunk 1 replaces what came before it, even when the later
    // one carries no valid profile.
    const std::vector<Case> cases = {
        {"signature missing", icc_chunk(1, 1, fake_profile(400, "xxxx")), false, ""},
        {"declared size under 132", icc_chunk(1, 1, tiny), false, ""},
        {"declared size beyond any file", icc_chunk(1, 1, huge), false, ""},
        {"declared size beyond this file", icc_chunk(1, 1, bigger_than_file), false, ""},
        {"chunk data longer than the declared size", icc_chunk(1, 1, small + Bytes(3000, '\x77')), true, small},
        {"chunk numbered 0 is ignored", icc_chunk(1, 2, small) + icc_chunk(0, 2, Bytes(400, '\x66')), true, small},
        {"chunk far past the block", icc_chunk(1, 2, small) + icc_chunk(255, 2, Bytes(600, '\x66')), true, small},
        {"second chunk 1 starts anew", icc_chunk(1, 1, fake_profile(900, "xxxx")) + icc_chunk(1, 1, small), true,
         small},
        {"second chunk 1 without a profile drops the first", icc_chunk(1, 1, small) + icc_chunk(1, 1, tiny), false, ""},
        {"head shorter than its 16 bytes", segment(0xE2, "ICC") + icc_chunk(1, 1, small), true, small},
        {"chunk head only", icc_chunk(1, 1, "") + icc_chunk(1, 1, small), true, small},
        {"not a profile chunk", segment(0xE2, Bytes("MPF\0", 4) + Bytes(300, '\x01')), false, ""},
    };
    // A damaged profile never fails the photo. Expected bytes are compared over their own length
    // only, so a profile block larger than them still passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r;
        read(photo(c.segments), r);
        EXPECT_EQ(1, r.result) << "a damaged profile must not fail the photograph";
        EXPECT_EQ(640, r.info.width);
        if (!c.expect_profile) {
            EXPECT_EQ(nullptr, r.profile);
            continue;
        }
        ASSERT_NE(nullptr, r.profile);
        EXPECT_TRUE(Bytes(reinterpret_cast<const char*>(r.profile), c.expect_bytes.size()) == c.expect_bytes);
    }
}

// The file has a profile chunk but no frame, so the read fails. The profile found before that is
// still handed out, and the caller must free it, as the Read destructor does.
TEST_F(JpegHeader, ProfileBeforeAFailedWalkIsStillHandedOut) {
    const Bytes profile = fake_profile(700);
    Read r;
    read(kSoi + icc_chunk(1, 1, profile) + scan(), r);
    EXPECT_EQ(0, r.result);
    ASSERT_NE(nullptr, r.profile) << "the caller receives and releases the profile found before the walk ended";
    EXPECT_EQ(700u, plat::read_be32(r.profile));
}

// Every prefix of a file and every single damaged byte of its head: the reader
// must neither crash nor leak (run under the sanitizer build), and a filled
// record always has components.
TEST_F(JpegHeader, TruncatedAndDamagedFilesAreSafe) {
    // Every prefix from 0 bytes to the whole file. A successful read must report components; a
    // failed one must leave info at -7.
    const Bytes profile = fake_profile(300);
    const Bytes file = photo(jfif(1, 300, 300) + icc_chunk(1, 1, profile) + exif());
    for (std::size_t length = 0; length <= file.size(); ++length) {
        Read r;
        read(file.substr(0, length), r);
        if (r.result == 1) {
            EXPECT_NE(0, r.info.components) << length;
        } else {
            EXPECT_EQ(-7, r.info.components) << length;
        }
    }
    // The offset of the first scan marker bounds the head. Each byte before it is set in turn to
    // four values.
    const std::size_t head = file.find(Bytes("\xFF\xDA", 2));
    for (std::size_t at = 0; at < head; ++at) {
        for (unsigned char value : {0x00, 0x01, 0x7F, 0xFF}) {
            Bytes damaged = file;
            damaged[at] = static_cast<char>(value);
            Read r;
            read(damaged, r);
            if (r.result == 1) {
                EXPECT_NE(0, r.info.components) << at;
            }
        }
    }
}

// Read calls this process has made so far (Linux counts them in /proc/self/io);
// -1 where the count is not available.
long long read_calls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "syscr:") return value;
    return -1;
}

// A header costs read calls by its bytes, one per block, never one per marker
// or per small piece: junk and marker runs are read through the block.
TEST_F(JpegHeader, ReadCallsGrowWithBytesNotMarkers) {
    // Under Wine, /proc/self/io also counts the reads of Wine's own requests to
    // its server, so the count says nothing of the header reader's calls there.
    if (plat::preferred_separator() == u'\\') GTEST_SKIP() << "read calls are counted on Linux only";
    // Without a count nothing can be measured, so the test is skipped rather than failed.
    if (read_calls() < 0) GTEST_SKIP() << "no read count in /proc/self/io";
    // 100000 bare markers make 200000 bytes, 50000 comment segments of 5 bytes make 250000, and
    // 2000 chunks numbered 2 of 2 without a first make 58 bytes each.
    Bytes lengthless;
    for (int i = 0; i < 100000; ++i) lengthless += marker(0x01);
    Bytes comments;
    for (int i = 0; i < 50000; ++i) comments += segment(0xFE, "x");
    Bytes profile_run;
    for (int i = 0; i < 2000; ++i) profile_run += icc_chunk(2, 2, Bytes(40, '\x01'));
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"a run of markers without length", kSoi + lengthless + frame(0xC0, 30, 20, 3) + scan()},
        {"a run of short segments", kSoi + comments + frame(0xC0, 30, 20, 3) + scan()},
        {"profile chunks without a first", photo(profile_run, 0xC0, 30, 20)},
        {"4 MB of zeros before the start", Bytes(4 << 20, '\0') + photo(jfif(0, 1, 1), 0xC0, 30, 20)},
        {"4 MB of 0xFF 0x00 before the start", [] {
             Bytes junk;
             // 2 << 20 pairs, that is 4 MiB of junk.
             for (int i = 0; i < (2 << 20); ++i) junk += Bytes("\xFF\x00", 2);
             return junk;
         }() + photo("", 0xC0, 30, 20)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir / "photo.jpg";
        ASSERT_TRUE(write_file(path, bytes));
        const std::u16string wide = plat::utf8_to_utf16(path);
        // Counted after the file is written and the path converted, so only jpeg_read_info's reads
        // fall in the difference.
        const long long before = read_calls();
        Read r;
        r.result = jpeg_read_info(wide.c_str(), &r.info, &r.profile);
        const long long calls = read_calls() - before;
        ASSERT_EQ(1, r.result);
        EXPECT_EQ(30, r.info.width);
        EXPECT_EQ(20, r.info.height);
        // One call per block of the file, and a few for opening and the end.
        const long long allowed = static_cast<long long>(bytes.size() / kHeaderReadBlock) + 8;
        EXPECT_LE(calls, allowed) << bytes.size() << " bytes read with " << calls << " read calls";
    }
}

// Only frames every PDF reader must decode are taken: 8-bit Huffman baseline,
// extended and progressive. Anything else fails like a file without a frame,
// in the file reader and in the reader of JPEGs held in memory (thumbnails).
TEST_F(JpegHeader, OnlyFramesEveryReaderDrawsAreTaken) {
    // taken says whether both readers must accept the frame code at this precision.
    struct Case {
        const char* name;
        unsigned code;
        int precision;
        bool taken;
    };
    const Case cases[] = {
        {"baseline", 0xC0, 8, true},
        {"extended sequential", 0xC1, 8, true},
        {"progressive", 0xC2, 8, true},
        {"lossless", 0xC3, 8, false},
        {"hierarchical sequential", 0xC5, 8, false},
        {"hierarchical progressive", 0xC6, 8, false},
        {"hierarchical lossless", 0xC7, 8, false},
        {"arithmetic extended", 0xC9, 8, false},
        {"arithmetic progressive", 0xCA, 8, false},
        {"arithmetic lossless", 0xCB, 8, false},
        {"arithmetic hierarchical", 0xCD, 8, false},
        {"arithmetic hierarchical progressive", 0xCE, 8, false},
        {"arithmetic hierarchical lossless", 0xCF, 8, false},
        {"12-bit extended", 0xC1, 12, false},
        {"12-bit progressive", 0xC2, 12, false},
        {"12-bit baseline", 0xC0, 12, false},
        {"16-bit lossless", 0xC3, 16, false},
        {"precision 0", 0xC0, 0, false},
    };
    // Each frame is read through the file reader and through jpeg_frame_in_memory; both must
    // agree. A refused frame leaves components at -7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = kSoi + jfif(1, 300, 300) + tables() + frame(c.code, 300, 600, 3, c.precision) + scan();
        Read r;
        read(file, r);
        EXPECT_EQ(c.taken ? 1 : 0, r.result);
        EXPECT_EQ(c.taken ? 3 : -7, r.info.components);
        int width = 0, height = 0, components = 0;
        const int in_memory = jpeg_frame_in_memory(reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                                                   &width, &height, &components);
        EXPECT_EQ(c.taken ? 1 : 0, in_memory);
    }
    // The last frame header decides, as it gives the size.
    Read later;
    // The same Read serves both files. Each read overwrites the result.
    read(kSoi + frame(0xC0, 1, 2, 3) + frame(0xCA, 30, 40, 3) + scan(), later);
    EXPECT_EQ(0, later.result) << "an arithmetic frame after a baseline one";
    read(kSoi + frame(0xCA, 1, 2, 3) + frame(0xC2, 30, 40, 3) + scan(), later);
    EXPECT_EQ(1, later.result) << "a progressive frame after an arithmetic one";
}

// Pages stay within the 3 to 14,400 units a side that every reader handles: the
// page is scaled by one factor, the stored pixels stay as they are.
TEST_F(JpegHeader, PagesStayWithinTheSizesEveryReaderHandles) {
    // Traces: 16000 x 3000 scales by 14400 / 16000 = 0.9 to 14400 x 2700. At 1 dpi, 300 x 250 is
    // 21600 x 18000 points, scaled by 2/3 to 14400 x 12000. At 2400 dpi, 20 x 50 is 0.6 x 1.5,
    // scaled by 5 to 3 x 7.5. One pixel is scaled up by 3.
    struct Case {
        const char* name;
        Bytes before_frame;
        int width, height;
        double page_width, page_height;
    };
    const Case cases[] = {
        {"panorama without density", "", 16000, 3000, 14400, 2700},
        {"upright panorama", "", 3000, 16000, 2700, 14400},
        {"turned a quarter", exif_orientation_segment(6, true), 16000, 3000, 2700, 14400},
        {"at 1 dpi", jfif(1, 1, 1), 300, 250, 14400, 12000},
        {"exactly the largest", "", 14400, 100, 14400, 100},
        {"one pixel", "", 1, 1, 3, 3},
        {"two by one", "", 2, 1, 6, 3},
        {"tiny at 2400 dpi", jfif(1, 2400, 2400), 20, 50, 3, 7.5},
        {"exactly the smallest", "", 3, 500, 3, 500},
        // Narrower than 1 : 4800: both limits cannot hold with the proportions.
        {"a line of 20000 pixels", "", 1, 20000, 3, 14400},
        {"a line of 10000 pixels", "", 10000, 1, 14400, 3},
        {"a strip of 14400 by 2", "", 14400, 2, 14400, 3},
    };
    // The pixels stay as stored; only the page is scaled. For strips narrower than 1 : 4800, the
    // short side is held at 3 and the long side at 14400, so the proportions give way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r;
        read(photo(c.before_frame, 0xC0, c.width, c.height), r);
        ASSERT_EQ(1, r.result);
        EXPECT_EQ(c.width, r.info.width) << "the stored size stays";
        EXPECT_EQ(c.height, r.info.height);
        EXPECT_DOUBLE_EQ(c.page_width, page_of(r.info).width);
        EXPECT_DOUBLE_EQ(c.page_height, page_of(r.info).height);
    }
}

}  // namespace
