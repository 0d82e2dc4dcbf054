// Prints what libjpeg makes of the JPEG photographs named on the command line:
// each one decoded at every scale the thumbnails use, in its own components,
// then those pixels encoded again as grey, RGB or CMYK, one line each with a hash
// of the pixels or bytes. Built against two libjpeg builds that decode and
// encode alike, it prints the same lines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

std::uint64_t fnv1a(const unsigned char* data, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

struct Picture {
    int width = 0, height = 0, components = 0;
    std::vector<unsigned char> pixels;
};

bool decode(const char* path, unsigned denominator, Picture* out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);  // a fatal error ends the program: it fails the comparison
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = denominator;
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : info.num_components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    out->components = info.output_components;
    const std::size_t stride = static_cast<std::size_t>(out->width) * out->components;
    out->pixels.assign(stride * out->height, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->pixels.data() + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return true;
}

std::vector<unsigned char> encode(const Picture& p, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(p.width);
    info.image_height = static_cast<JDIMENSION>(p.height);
    info.input_components = p.components;
    info.in_color_space = p.components == 1 ? JCS_GRAYSCALE : p.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.write_JFIF_header = FALSE;
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(p.width) * p.components;
    for (int y = 0; y < p.height; ++y) {
        JSAMPROW row = const_cast<unsigned char*>(p.pixels.data() + y * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// The same pixels with a fourth component, to take the encoder's CMYK path too.
Picture with_black(const Picture& p) {
    Picture out{p.width, p.height, 4, {}};
    for (std::size_t i = 0; i + 2 < p.pixels.size(); i += 3) {
        out.pixels.insert(out.pixels.end(), p.pixels.begin() + i, p.pixels.begin() + i + 3);
        out.pixels.push_back(static_cast<unsigned char>((p.pixels[i] + p.pixels[i + 1] + p.pixels[i + 2]) / 3));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (unsigned denominator : {1u, 2u, 4u, 8u}) {
            Picture p;
            if (!decode(argv[i], denominator, &p)) {
                std::printf("%s: cannot be opened\n", argv[i]);
                return 1;
            }
            std::printf("photo %d 1/%u: %dx%dx%d pixels %016llx\n", i, denominator, p.width, p.height, p.components,
                        static_cast<unsigned long long>(fnv1a(p.pixels.data(), p.pixels.size())));
            const Picture again = p.components == 3 && denominator == 4 ? with_black(p) : p;
            for (int quality : {75, 95}) {
                const std::vector<unsigned char> bytes = encode(again, quality);
                std::printf("photo %d 1/%u: %d components at quality %d: %zu bytes %016llx\n", i, denominator,
                            again.components, quality, bytes.size(),
                            static_cast<unsigned long long>(fnv1a(bytes.data(), bytes.size())));
            }
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
