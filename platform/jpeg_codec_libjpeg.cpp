// JPEG decoding of small photos and encoding into memory, through libjpeg.
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "jpeg_codec.h"
#include "platform.h"

namespace plat {

namespace {

constexpr int kQuality = 80;

// The colour space libjpeg gives and takes for a component count: the photo's
// own, so that a thumbnail keeps the profile its photo is drawn with.
bool colour_space_of(int components, J_COLOR_SPACE* space) {
    switch (components) {
        case 1: *space = JCS_GRAYSCALE; return true;
        case 3: *space = JCS_RGB; return true;
        case 4: *space = JCS_CMYK; return true;  // YCCK photos are turned into CMYK too
        default: return false;
    }
}

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the call that set up the encoding.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jump_back(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1); }
// Whether libjpeg gave up for want of memory: that is the run's failure, as any
// allocation's, and says nothing of the photo.
bool ran_out_of_memory(const ErrorJump& error) { return error.manager.msg_code == JERR_OUT_OF_MEMORY; }
void stay_silent(j_common_ptr, int) {}
void stay_silent_message(j_common_ptr) {}

jpeg_error_mgr* quiet_errors(ErrorJump* error) {
    jpeg_std_error(&error->manager);
    error->manager.error_exit = jump_back;
    error->manager.emit_message = stay_silent;
    error->manager.output_message = stay_silent_message;
    return &error->manager;
}

// The decoding proper; false when the header could not be read. A failure
// after the first rows keeps what was decoded.
bool decode(std::FILE* file, int long_side, PixelRows& rows) {
    jpeg_decompress_struct info;
    ErrorJump error;
    info.err = quiet_errors(&error);
    volatile bool started = false;
    std::vector<unsigned char> row;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_decompress(&info);
        if (ran_out_of_memory(error)) throw std::bad_alloc();
        return started;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    J_COLOR_SPACE space = JCS_UNKNOWN;
    // The frame the codec decodes, which another header may have misstated.
    if (!colour_space_of(info.num_components, &space) ||
        static_cast<long long>(info.image_width) * info.image_height > kMaxSmallJpegPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const int components = info.num_components;
    const unsigned longer = info.image_width > info.image_height ? info.image_width : info.image_height;
    // The coarsest of 1/8, 1/4, 1/2 that still leaves enough pixels.
    info.scale_num = 1;
    info.scale_denom = 1;
    for (unsigned denominator : {8u, 4u, 2u})
        if ((longer + denominator - 1) / denominator >= static_cast<unsigned>(long_side)) {
            info.scale_denom = denominator;
            break;
        }
    info.out_color_space = space;
    jpeg_calc_output_dimensions(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    if (width <= 0 || height <= 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);  // a progressive photo's scans are all read here
    rows.begin(width, height, components);
    started = true;
    row.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW scanline[1] = {row.data()};
        const int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, scanline, 1) != 1) break;
        rows.row(row.data(), y);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool decode_small_jpeg(const char16_t* path, int long_side, PixelRows& rows) {
    if (long_side <= 0) return false;
    // Opened through the layer, so only a regular file is ever read.
    File file;
    if (!file_open(file, path, OpenMode::read_existing)) return false;
    const int fd = static_cast<int>(file.release());
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        close(fd);
        throw std::bad_alloc();  // a stream over an open descriptor fails only for want of memory
    }
    const bool decoded = decode(stream, long_side, rows);
    std::fclose(stream);
    return decoded;
}

bool encode_jpeg(const unsigned char* pixels, int width, int height, int components, std::vector<unsigned char>* out) {
    J_COLOR_SPACE space = JCS_UNKNOWN;
    if (width <= 0 || height <= 0 || !colour_space_of(components, &space)) return false;
    jpeg_compress_struct info;
    ErrorJump error;
    info.err = quiet_errors(&error);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        if (ran_out_of_memory(error)) throw std::bad_alloc();
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    // CMYK is stored as given, with an Adobe marker of no transform: a reader
    // takes these values as it takes the photo's, whatever marker the photo had.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    info.write_JFIF_header = FALSE;  // the sheet places the picture; no density is needed
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW rows[1] = {const_cast<unsigned char*>(pixels + static_cast<std::size_t>(y) * width * components)};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out->assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

}  // namespace plat
