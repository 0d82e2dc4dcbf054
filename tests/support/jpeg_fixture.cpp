#include "jpeg_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "files.h"

std::string make_jpeg(const JpegOptions& o) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(o.width);
    cinfo.image_height = static_cast<JDIMENSION>(o.height);
    cinfo.input_components = o.components;
    cinfo.in_color_space = o.components == 1 ? JCS_GRAYSCALE : o.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, o.quality, TRUE);
    if (o.progressive) jpeg_simple_progression(&cinfo);
    cinfo.write_JFIF_header = (o.jfif && o.components != 4) ? TRUE : FALSE;
    cinfo.density_unit = static_cast<UINT8>(o.density_unit);
    cinfo.X_density = static_cast<UINT16>(o.x_density);
    cinfo.Y_density = static_cast<UINT16>(o.y_density);
    jpeg_start_compress(&cinfo, TRUE);
    if (!o.icc_profile.empty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(o.icc_profile.data()),
                               static_cast<unsigned int>(o.icc_profile.size()));
    std::vector<unsigned char> row(static_cast<std::size_t>(o.width) * o.components);
    unsigned state = o.seed * 2654435761u + 1;
    for (int y = 0; y < o.height; ++y) {
        for (int x = 0; x < o.width; ++x) {
            for (int c = 0; c < o.components; ++c) {
                unsigned char v;
                if (o.noise) {
                    state = state * 1103515245u + 12345u;
                    v = static_cast<unsigned char>(state >> 16);
                } else {
                    v = static_cast<unsigned char>((x * 255 / (o.width > 1 ? o.width - 1 : 1)) * (c + 1) / 3 +
                                                   (y * 255 / (o.height > 1 ? o.height - 1 : 1)) * (3 - c) / 6);
                }
                row[static_cast<std::size_t>(x) * o.components + c] = v;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

bool write_jpeg(const std::string& path, const JpegOptions& options) { return write_file(path, make_jpeg(options)); }
