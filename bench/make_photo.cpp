// Writes one photograph for the benchmarks: make_photo OUT WIDTH HEIGHT SEED [smooth].
// Random pixels keep the JPEG large, so the byte count tracks the pixel count;
// "smooth" gives a gradient that compresses like a camera's photo.
#include <cstdio>
#include <cstdlib>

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
    if (options.width <= 0 || options.height <= 0 || !write_jpeg(argv[1], options)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
