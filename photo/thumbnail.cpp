#include "thumbnail.h"

#include <cmath>

#include "block_reader.h"
#include "exif.h"
#include "jpeg_eighth.h"
#include "jpeg_header.h"
#include "platform/jpeg_codec.h"
#include "platform/platform.h"

namespace {

constexpr double kProportionTolerance = 0.02;  // cameras round a thumbnail's size to whole pixels
constexpr unsigned char kWhite = 255;
constexpr int kEighth = 8;

bool same_proportions(int w, int h, int width, int height) {
    const double a = static_cast<double>(w) * height, b = static_cast<double>(h) * width;
    return std::abs(a - b) <= kProportionTolerance * b;
}

bool exif_thumbnail_of(plat::File& file, int width, int height, ThumbnailImage* out) {
    std::vector<unsigned char> exif;
    std::size_t offset = 0, length = 0;
    int photo_components = 0;
    if (!jpeg_read_exif_from(file, &exif, &photo_components) ||
        !exif_thumbnail(exif.data(), exif.size(), &offset, &length))
        return false;
    const unsigned char* jpeg = exif.data() + offset;
    int w = 0, h = 0, components = 0;
    bool baseline = false;
    // Readers must draw it as it is: a baseline frame with its scan, of a size
    // that costs them no more than the photo's cell is worth. It is drawn with
    // the photo's profile, so it must have the photo's components (a CMYK
    // photo's camera thumbnail is RGB).
    if (!jpeg_scan_readable(jpeg, length, &w, &h, &components, &baseline) || !baseline ||
        components != photo_components)
        return false;
    const int longer = w > h ? w : h;
    if (longer < kMinExifThumbnailPixels || longer > kMaxExifThumbnailPixels || !same_proportions(w, h, width, height))
        return false;
    out->jpeg.assign(jpeg, jpeg + length);
    out->width = w;
    out->height = h;
    out->components = components;
    return true;
}

// The shrunk picture: sums of the source pixels that fall into each target
// pixel, component by component.
struct Shrink final : plat::PixelRows {
    int long_side = 0;
    int source_width = 0, source_height = 0, width = 0, height = 0, components = 0;
    std::vector<unsigned> sums;    // width * height * components
    std::vector<unsigned> counts;  // width * height

    void begin(int w, int h, int n) override {
        source_width = w;
        source_height = h;
        components = n;
        eighth_shrunk_size(w, h, long_side, &width, &height);
        sums.assign(static_cast<std::size_t>(width) * height * components, 0);
        counts.assign(static_cast<std::size_t>(width) * height, 0);
    }
    void row(const unsigned char* pixels, int y) override {
        const int ty = static_cast<int>(static_cast<long long>(y) * height / source_height);
        const std::size_t n = static_cast<std::size_t>(components);
        for (int x = 0; x < source_width; ++x) {
            const int tx = static_cast<int>(static_cast<long long>(x) * width / source_width);
            const std::size_t at = static_cast<std::size_t>(ty) * width + tx;
            for (std::size_t c = 0; c < n; ++c) sums[at * n + c] += pixels[x * n + c];
            ++counts[at];
        }
    }
    // Whether any row was given.
    bool drawn() const {
        for (unsigned n : counts)
            if (n > 0) return true;
        return false;
    }
    // The averages; a target pixel that no decoded row reached is white (for
    // CMYK too: its values are drawn inverted, so 255 is no ink).
    std::vector<unsigned char> pixels() const {
        std::vector<unsigned char> out(sums.size(), kWhite);
        const std::size_t n = static_cast<std::size_t>(components);
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (counts[i] > 0)
                for (std::size_t c = 0; c < n; ++c) out[i * n + c] = static_cast<unsigned char>(sums[i * n + c] / counts[i]);
        return out;
    }
};

// Decoded and shrunk: a small photo by the system's codec, which reaches the
// thumbnail's size; any other at 1/8 from its DC scans, and so a small one
// whose colours another decoder could take for another colour space: a
// thumbnail shows the same colours on every system.
bool decoded_thumbnail(const char16_t* path, plat::File& file, int width, int height, int long_side,
                       ThumbnailImage* out) {
    if (long_side <= 0 || !file.is_open() || !plat::file_seek(file, 0, plat::SeekFrom::begin)) return false;
    Shrink shrink;
    shrink.long_side = long_side;
    BlockReader reader;
    block_reader_begin(reader, file);
    // A photo the codec may hold whole, and which 1/8 would leave smaller than the thumbnail.
    bool by_codec = static_cast<long long>(width) * height <= plat::kMaxSmallJpegPixels &&
                    (width > height ? width : height) < kEighth * long_side;
    if (by_codec) {
        // One whose scans would cost the codec a pass each is read at 1/8 too.
        by_codec = jpeg_colours_unambiguous(reader);
        if (by_codec) {
            if (!plat::file_seek(file, 0, plat::SeekFrom::begin)) return false;
            block_reader_begin(reader, file);
            by_codec = jpeg_scans_within(reader, kMaxScans);
        }
        // What follows reads the file from its start again.
        if (!plat::file_seek(file, 0, plat::SeekFrom::begin)) return false;
        block_reader_begin(reader, file);
    }
    if (by_codec) {
        plat::file_close(file);
        if (!plat::decode_small_jpeg(path, long_side, shrink)) return false;
    } else if (jpeg_decode_eighth(reader, shrink, long_side) == EighthResult::refused) {
        return false;
    }
    // A photo of which not one row could be decoded gives no picture.
    if (shrink.width == 0 || !shrink.drawn()) return false;
    const std::vector<unsigned char> pixels = shrink.pixels();
    if (!plat::encode_jpeg(pixels.data(), shrink.width, shrink.height, shrink.components, &out->jpeg)) return false;
    out->width = shrink.width;
    out->height = shrink.height;
    out->components = shrink.components;
    return true;
}

}  // namespace

bool make_thumbnail(const char16_t* path, int long_side, ThumbnailImage* out) {
    // Opened through the layer, so only a regular file is ever read; once for
    // its header and its picture.
    plat::File file;
    plat::file_open(file, path, plat::OpenMode::read_existing);
    JpegInfo info{0, 0, 0, 0, 0, 0, kOrientationUpright};
    if (!jpeg_read_info_from(file, &info, nullptr)) return false;
    return decoded_thumbnail(path, file, info.width, info.height, long_side, out);
}

bool photo_thumbnail(const char16_t* path, int width, int height, ThumbnailImage* out) {
    if (width <= 0 || height <= 0) return make_thumbnail(path, kThumbnailPixels, out);
    plat::File file;
    if (!plat::file_open(file, path, plat::OpenMode::read_existing)) return false;
    if (exif_thumbnail_of(file, width, height, out)) return true;
    return decoded_thumbnail(path, file, width, height, kThumbnailPixels, out);
}
