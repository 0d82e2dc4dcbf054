// Real, decodable JPEG photographs made at test time with libjpeg.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct JpegOptions {
    int width = 64;
    int height = 48;
    int components = 3;         // 1 grey, 3 colour, 4 CMYK
    bool progressive = false;
    bool jfif = true;           // write a JFIF segment (never for CMYK)
    int density_unit = 0;       // 0 aspect only, 1 dots per inch, 2 dots per cm
    int x_density = 1;
    int y_density = 1;
    std::string icc_profile;    // embedded in APP2 chunks when not empty
    int quality = 85;
    bool noise = false;         // random pixels (large files) instead of a smooth picture
    int grain = 0;              // > 0 (and no noise): a textured picture with grain of this amplitude
    bool full_chroma = false;   // 4:4:4 sampling instead of libjpeg's 4:2:0
    // When not empty, the picture itself (width x height x components bytes,
    // rows top to bottom) in place of a made-up one.
    std::vector<unsigned char> pixels;
    unsigned seed = 1;
    // For 4 components: 0 CMYK under an Adobe segment of transform 0 (libjpeg's
    // own way), 2 YCCK (transform 2, as Adobe's programs write), -1 CMYK
    // without an Adobe segment.
    int cmyk_transform = 0;
};

std::string make_jpeg(const JpegOptions& options);
bool write_jpeg(const std::string& path, const JpegOptions& options);

// A JPEG decoded by libjpeg in its own components (grey, RGB, or CMYK as
// stored), scaled by 1 / scale_denom (1, 2, 4 or 8); width 0 when it fails.
struct DecodedJpeg {
    int width = 0, height = 0, components = 0;
    std::vector<unsigned char> pixels;
    int at(int x, int y, int c) const {
        return pixels[(static_cast<std::size_t>(y) * width + x) * static_cast<std::size_t>(components) + c];
    }
};
DecodedJpeg decode_jpeg(const std::string& jpeg, int scale_denom = 1);

