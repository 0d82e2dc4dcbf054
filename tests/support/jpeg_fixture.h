// Real, decodable JPEG photographs made at test time with libjpeg.
#pragma once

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
};

std::string make_jpeg(const JpegOptions& options);
bool write_jpeg(const std::string& path, const JpegOptions& options);

