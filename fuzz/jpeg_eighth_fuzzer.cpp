// The thumbnail decoder's 1/8 reading of a JPEG's first scan, on arbitrary
// bytes: from memory and from a file (block by block), which must agree, and
// whose rows must come in order, inside the size given first.
#include <cstdint>
#include <vector>

#include "input_file.h"
#include "photo/block_reader.h"
#include "photo/jpeg_eighth.h"
#include "platform/platform.h"

namespace {

// Records what the decoder reports and aborts when the order is broken. There must be exactly one
// begin, with a positive size and 1, 3 or 4 components, and then rows numbered 0, 1, 2 and on,
// each below the height. A width of -1 means begin has not come yet.
struct Checked final : plat::PixelRows {
    int width = -1, height = -1, components = 0, next = 0;
    std::vector<unsigned char> last;
    void begin(int w, int h, int n) override {
        if (width != -1) fuzz_fail("begin called twice");
        if (w <= 0 || h <= 0) fuzz_fail("an empty picture was begun");
        if (n != 1 && n != 3 && n != 4) fuzz_fail("a picture of neither grey, colour nor CMYK was begun");
        width = w;
        height = h;
        components = n;
    }
    void row(const unsigned char* pixels, int y) override {
        if (width == -1) fuzz_fail("a row before begin");
        if (y != next || y >= height) fuzz_fail("rows out of order or beyond the height");
        ++next;
        // Copying the whole row lets a sanitizer catch a row shorter than width times components
        // bytes; only the last row is kept, for the comparison below.
        last.assign(pixels, pixels + static_cast<std::size_t>(width) * components);  // every byte of the row is read
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile input("eighth-input");
    input.set(data, size);

    Checked from_memory;
    // The same bytes are decoded twice: straight from the buffer, and from the file through a
    // BlockReader, so that the block-by-block path runs too.
    const EighthResult a = jpeg_decode_eighth(data, size, from_memory);
    Checked from_file;
    EighthResult b = EighthResult::refused;
    {
        // The braces keep the file and the reader to this one decoding.
        plat::File file;
        if (!plat::file_open(file, input.path(), plat::OpenMode::read_existing)) fuzz_fail("the input cannot be opened");
        BlockReader reader;
        block_reader_begin(reader, file);
        b = jpeg_decode_eighth(reader, from_file);
    }
    // The two decodings are compared on their results, the number of rows delivered and the bytes
    // of the last row, not on every row.
    if (a != b || from_memory.next != from_file.next || from_memory.last != from_file.last)
        fuzz_fail("memory and file give different pictures");
    if (a == EighthResult::refused && from_memory.width != -1) fuzz_fail("a refused photo was begun");
    // A complete result must have delivered every row, so next has reached the height.
    if (a == EighthResult::complete && from_memory.next != from_memory.height) fuzz_fail("complete, but rows missing");

    int w = 0, h = 0, components = 0;
    bool baseline = false;
    // jpeg_scan_readable must accept exactly the inputs that the decoder does not refuse, and for
    // those its component count must match what begin received.
    if (jpeg_scan_readable(data, size, &w, &h, &components, &baseline) != (a != EighthResult::refused))
        fuzz_fail("readable and decodable disagree");
    if (a != EighthResult::refused && components != from_memory.components)
        fuzz_fail("readable and decodable disagree on the components");
    return 0;
}
