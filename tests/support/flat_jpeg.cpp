#include "flat_jpeg.h"

#include <cmath>
#include <cstdlib>

#include "hostile_jpeg.h"

namespace {

constexpr int kQuantStep = 8;  // with a DC step of 8, a block's DC coefficient is its sample - 128
constexpr int kDcCodeLength = 4;  // DC table: sizes 0 to 11, each a 4-bit code equal to the size

// Entropy-coded bits, most significant first, with 0xFF bytes stuffed.
struct BitWriter {
    std::string out;
    unsigned accumulator = 0;
    int count = 0;
    void put(unsigned bits, int length) {
        for (int i = length - 1; i >= 0; --i) {
            accumulator = accumulator << 1 | ((bits >> i) & 1u);
            if (++count == 8) flush_byte();
        }
    }
    void flush_byte() {
        out += static_cast<char>(accumulator & 0xFF);
        if ((accumulator & 0xFF) == 0xFF) out += '\0';
        accumulator = 0;
        count = 0;
    }
    void finish() {
        while (count != 0) put(1, 1);  // padded with ones
    }
};

int size_of(int value) {
    int size = 0;
    for (int magnitude = std::abs(value); magnitude != 0; magnitude >>= 1) ++size;
    return size;
}

unsigned char clamp(double value) {
    const long rounded = std::lround(value);
    return static_cast<unsigned char>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

}  // namespace

std::string flat_jpeg(const FlatJpeg& b) {
    const int n = static_cast<int>(b.values.size());
    std::string out = "\xFF\xD8";
    if (b.jfif) append_jpeg_segment(out, 0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    if (b.adobe_transform >= 0)
        append_jpeg_segment(out, 0xEE, std::string("Adobe\0\x64\0\0\0\0", 11) + static_cast<char>(b.adobe_transform));
    append_jpeg_segment(out, 0xDB, std::string(1, '\0') + std::string(64, static_cast<char>(kQuantStep)));
    std::string dc(1, '\0');  // class 0, slot 0
    for (int length = 1; length <= 16; ++length) dc += static_cast<char>(length == kDcCodeLength ? 12 : 0);
    for (int symbol = 0; symbol < 12; ++symbol) dc += static_cast<char>(symbol);
    append_jpeg_segment(out, 0xC4, dc);
    if (!b.progressive) append_jpeg_segment(out, 0xC4, std::string("\x10\x01", 2) + std::string(15, '\0') + '\0');  // EOB only
    std::string frame;
    frame += '\x08';
    frame += static_cast<char>(b.height >> 8);
    frame += static_cast<char>(b.height & 0xFF);
    frame += static_cast<char>(b.width >> 8);
    frame += static_cast<char>(b.width & 0xFF);
    frame += static_cast<char>(n);
    for (int c = 0; c < n; ++c) {
        frame += static_cast<char>(c < static_cast<int>(b.ids.size()) ? b.ids[c] : c + 1);
        frame += '\x11';
        frame += '\0';
    }
    append_jpeg_segment(out, b.progressive ? 0xC2 : 0xC0, frame);
    std::string scan;
    scan += static_cast<char>(n);
    for (int c = 0; c < n; ++c) {
        scan += frame[6 + 3 * c];
        scan += '\0';
    }
    scan += '\0';                                  // Ss
    scan += static_cast<char>(b.progressive ? 0 : 63);  // Se
    scan += '\0';                                  // Ah, Al
    append_jpeg_segment(out, 0xDA, scan);
    BitWriter bits;
    const int blocks = ((b.width + 7) / 8) * ((b.height + 7) / 8);
    for (int block = 0; block < blocks; ++block)
        for (int c = 0; c < n; ++c) {
            const int difference = block == 0 ? b.values[c] - 128 : 0;
            const int size = size_of(difference);
            bits.put(static_cast<unsigned>(size), kDcCodeLength);
            if (size > 0)
                bits.put(static_cast<unsigned>(difference < 0 ? difference + (1 << size) - 1 : difference), size);
            if (!b.progressive) bits.put(0, 1);  // end of block: no AC coefficients
        }
    bits.finish();
    out += bits.out;
    out += "\xFF\xD9";
    return out;
}

std::vector<int> flat_jpeg_pixel(const FlatJpeg& b) {
    const std::vector<int>& v = b.values;
    const int n = static_cast<int>(v.size());
    auto rgb_of = [](int y, int cb, int cr, int* rgb) {
        rgb[0] = clamp(y + 1.402 * (cr - 128));
        rgb[1] = clamp(y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128));
        rgb[2] = clamp(y + 1.772 * (cb - 128));
    };
    std::vector<int> pixel = v;
    if (n == 3) {
        const bool rgb_ids = b.ids.size() == 3 && b.ids[0] == 'R' && b.ids[1] == 'G' && b.ids[2] == 'B';
        const bool ycc = b.jfif || (b.adobe_transform >= 0 ? b.adobe_transform != 0 : !rgb_ids);
        if (ycc) rgb_of(v[0], v[1], v[2], pixel.data());
    } else if (n == 4 && b.adobe_transform > 0) {
        rgb_of(v[0], v[1], v[2], pixel.data());
        for (int k = 0; k < 3; ++k) pixel[k] = 255 - pixel[k];
    }
    return pixel;
}
