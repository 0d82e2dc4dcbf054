// Thumbnails through libjpeg: scaled decoding, an area-averaging shrink row by
// row, and encoding into memory.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform.h"
#include "thumbnail.h"

namespace plat {

namespace {

constexpr int kThumbnailQuality = 80;
constexpr unsigned char kWhite = 255;

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the call that set up the decoding. Warnings (corrupt data
// the decoder works around) are not errors here.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jump_back(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1); }
void stay_silent(j_common_ptr, int) {}
void stay_silent_message(j_common_ptr) {}

ErrorJump* quiet_errors(ErrorJump* error) {
    jpeg_std_error(&error->manager);
    error->manager.error_exit = jump_back;
    error->manager.emit_message = stay_silent;
    error->manager.output_message = stay_silent_message;
    return error;
}

// The shrunk picture: sums of the source pixels that fall into each target pixel.
struct Shrink {
    int source_width = 0, source_height = 0, width = 0, height = 0;
    std::vector<unsigned> sums;    // width * height * 3
    std::vector<unsigned> counts;  // width * height

    void add_row(const unsigned char* rgb, int y) {
        const int ty = static_cast<int>(static_cast<long long>(y) * height / source_height);
        for (int x = 0; x < source_width; ++x) {
            const int tx = static_cast<int>(static_cast<long long>(x) * width / source_width);
            const std::size_t at = static_cast<std::size_t>(ty) * width + tx;
            for (int c = 0; c < 3; ++c) sums[at * 3 + c] += rgb[x * 3 + c];
            ++counts[at];
        }
    }
    // The averages; a target pixel that no decoded row reached is white.
    std::vector<unsigned char> pixels() const {
        std::vector<unsigned char> out(sums.size(), kWhite);
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (counts[i] > 0)
                for (int c = 0; c < 3; ++c) out[i * 3 + c] = static_cast<unsigned char>(sums[i * 3 + c] / counts[i]);
        return out;
    }
};

// Decodes into `shrink`; false when the header could not be read. A failure
// after the first rows keeps what was decoded.
bool decode(std::FILE* file, int long_side, Shrink* shrink) {
    jpeg_decompress_struct info;
    ErrorJump error;
    info.err = &quiet_errors(&error)->manager;
    volatile bool started = false;
    std::vector<unsigned char> row;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_decompress(&info);
        return started;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const unsigned longer = info.image_width > info.image_height ? info.image_width : info.image_height;
    // The coarsest of 1/8, 1/4, 1/2 that still leaves enough pixels.
    info.scale_num = 1;
    info.scale_denom = 1;
    for (unsigned denominator : {8u, 4u, 2u})
        if ((longer + denominator - 1) / denominator >= static_cast<unsigned>(long_side)) {
            info.scale_denom = denominator;
            break;
        }
    info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    const int sw = static_cast<int>(info.output_width), sh = static_cast<int>(info.output_height);
    if (sw <= 0 || sh <= 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    shrink->source_width = sw;
    shrink->source_height = sh;
    const int source_longer = sw > sh ? sw : sh;
    const int target = source_longer < long_side ? source_longer : long_side;
    shrink->width = sw >= sh ? target : static_cast<int>((static_cast<long long>(sw) * target + sh / 2) / sh);
    shrink->height = sh > sw ? target : static_cast<int>((static_cast<long long>(sh) * target + sw / 2) / sw);
    if (shrink->width < 1) shrink->width = 1;
    if (shrink->height < 1) shrink->height = 1;
    shrink->sums.assign(static_cast<std::size_t>(shrink->width) * shrink->height * 3, 0);
    shrink->counts.assign(static_cast<std::size_t>(shrink->width) * shrink->height, 0);
    started = true;

    jpeg_start_decompress(&info);
    row.resize(static_cast<std::size_t>(sw) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        const int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        shrink->add_row(row.data(), y);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool encode(const Shrink& shrink, ThumbnailImage* out) {
    jpeg_compress_struct info;
    ErrorJump error;
    info.err = &quiet_errors(&error)->manager;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const std::vector<unsigned char> pixels = shrink.pixels();
    if (setjmp(error.back) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(shrink.width);
    info.image_height = static_cast<JDIMENSION>(shrink.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kThumbnailQuality, TRUE);
    info.write_JFIF_header = FALSE;  // the sheet places the picture; no density is needed
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < shrink.height; ++y) {
        JSAMPROW rows[1] = {const_cast<unsigned char*>(&pixels[static_cast<std::size_t>(y) * shrink.width * 3])};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out->jpeg.assign(buffer, buffer + size);
    out->width = shrink.width;
    out->height = shrink.height;
    std::free(buffer);
    return true;
}

}  // namespace

bool make_thumbnail(const char16_t* path, int long_side, ThumbnailImage* out) {
    if (long_side <= 0) return false;
    // Opened through the layer, so only a regular file is ever read.
    File file;
    if (!file_open(file, path, OpenMode::read_existing)) return false;
    std::FILE* stream = fdopen(static_cast<int>(file.release()), "rb");
    if (stream == nullptr) return false;
    Shrink shrink;
    const bool decoded = decode(stream, long_side, &shrink);
    std::fclose(stream);
    return decoded && encode(shrink, out);
}

}  // namespace plat
