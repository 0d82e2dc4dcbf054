#include "jpeg_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "files.h"

namespace {

// A picture with a photograph's amount of detail, for file sizes like a camera's:
// patches each shading its own way over slow waves across the frame, under grain.
// The patches are 37 pixels wide, so their edges cross the 8 x 8 blocks.
class Texture {
  public:
    explicit Texture(const JpegOptions& o) : o_(o) {
        if (o.grain <= 0 || o.width <= 0 || o.height <= 0) return;
        across_ = (o.width + kPatch - 1) / kPatch;
        patches_.resize(static_cast<std::size_t>(across_) * ((o.height + kPatch - 1) / kPatch) * o.components);
        // Brightness wanders from patch to patch; colour stays near grey, as in most scenes.
        int brightness = 128;
        for (std::size_t i = 0; i < patches_.size(); i += static_cast<std::size_t>(o.components)) {
            brightness += static_cast<int>(next() % 61) - 30;
            brightness = brightness < 50 ? 50 : brightness > 200 ? 200 : brightness;
            for (int c = 0; c < o.components; ++c) {
                Patch& p = patches_[i + static_cast<std::size_t>(c)];
                p.base = brightness + static_cast<int>(next() % 41) - 20;
                p.dx = static_cast<int>(next() % 9) - 4;  // in quarters of a level a pixel
                p.dy = static_cast<int>(next() % 9) - 4;
            }
        }
        for (int x = 0; x < o.width; ++x) wave_x_.push_back(static_cast<int>(30 * std::sin(x * 0.004 + o.seed)));
        for (int y = 0; y < o.height; ++y) wave_y_.push_back(static_cast<int>(30 * std::cos(y * 0.003 + o.seed)));
    }
    // Called pixel by pixel and component by component, in order.
    unsigned char at(int x, int y, int c) {
        const Patch& p = patches_[((static_cast<std::size_t>(y / kPatch) * across_) + x / kPatch) * o_.components + c];
        // Grain in brightness, as a sensor's: one draw for all components of a pixel.
        if (c == 0) grain_ = static_cast<int>(next() % (2 * o_.grain + 1)) - o_.grain;
        const int v = p.base + (p.dx * (x % kPatch) + p.dy * (y % kPatch)) / 4 + wave_x_[x] + wave_y_[y] + grain_;
        return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
    }

  private:
    static constexpr int kPatch = 37;
    struct Patch {
        int base, dx, dy;
    };
    unsigned next() {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 8;
    }
    const JpegOptions& o_;
    std::size_t across_ = 0;
    int grain_ = 0;
    unsigned state_ = o_.seed * 2654435761u + 7;
    std::vector<Patch> patches_;
    std::vector<int> wave_x_, wave_y_;
};

}  // namespace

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
    if (o.full_chroma) {
        cinfo.comp_info[0].h_samp_factor = 1;
        cinfo.comp_info[0].v_samp_factor = 1;
    }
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
    Texture texture(o);
    for (int y = 0; y < o.height; ++y) {
        for (int x = 0; x < o.width; ++x) {
            for (int c = 0; c < o.components; ++c) {
                unsigned char v;
                const std::size_t at = (static_cast<std::size_t>(y) * o.width + x) * o.components + c;
                if (!o.pixels.empty()) {
                    v = at < o.pixels.size() ? o.pixels[at] : 0;
                } else if (o.noise) {
                    state = state * 1103515245u + 12345u;
                    v = static_cast<unsigned char>(state >> 16);
                } else if (o.grain > 0) {
                    v = texture.at(x, y, c);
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
