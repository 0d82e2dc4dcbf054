// Writes one photograph for the benchmarks: make_photo OUT WIDTH HEIGHT SEED [smooth|camera].
// Random pixels keep the JPEG large, so the byte count tracks the pixel count;
// "smooth" gives a gradient that compresses like a camera's photo, and "camera"
// the same with a 160-pixel Exif thumbnail, as cameras and phones store one.
#include <cstdio>
#include <cstdlib>

#include <cstring>

#include "tests/support/exif_fixture.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: make_photo OUT WIDTH HEIGHT SEED [smooth]\n");
        return 2;
    }
    JpegOptions options;
    options.width = std::atoi(argv[2]);
    options.height = std::atoi(argv[3]);
    options.seed = static_cast<unsigned>(std::atoi(argv[4]));
    options.noise = argc == 5;
    options.density_unit = 1;
    options.x_density = 300;
    options.y_density = 300;
    const bool camera = argc == 6 && std::strcmp(argv[5], "camera") == 0;
    std::string jpeg = options.width > 0 && options.height > 0 ? make_jpeg(options) : std::string();
    if (camera && !jpeg.empty()) {
        JpegOptions thumbnail = options;
        thumbnail.width = 160;
        thumbnail.height = 160 * options.height / options.width;
        thumbnail.density_unit = 0;
        jpeg = with_segment(jpeg, exif_thumbnail_segment(make_jpeg(thumbnail), true));
    }
    if (jpeg.empty() || !write_file(argv[1], jpeg)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
