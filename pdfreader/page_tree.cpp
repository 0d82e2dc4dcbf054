// The catalog's pages tree, and the ranges of page and image objects it names.
#include "reader.h"
#include "scan.h"

namespace {

// A referenced object must be one of the document's; this also keeps end = last + 1
// from overflowing.
bool is_object_number(std::int32_t number) { return number >= 1 && number < pdf_reader.entry_count; }

}  // namespace

int reader_find_pages(int catalog, int* pages) {
    ByteSpan text;
    if (!reader_object_text(catalog, &text)) return 0;
    const unsigned char* key = scan_find(text.begin, text.end, "/Pages");
    if (!key || text.end - key < 6) return 0;
    std::int32_t number = 0;
    if (!scan_number(scan_skip_to_digit(key + 6, text.end), text.end, &number, nullptr)) return 0;
    *pages = number;
    return 1;
}

int reader_kids_range(int pages, int* first_page, int* end_page) {
    ByteSpan text;
    if (!reader_object_text(pages, &text)) return 0;
    const unsigned char* key = scan_find(text.begin, text.end, "/Kids");
    if (!key || text.end - key < 6) return 0;
    std::int32_t first = -1, last = -1;
    // From the "[" of "/Kids [" to its "]": each reference's object number.
    for (const unsigned char* p = key + 6; p < text.end && *p != ']';) {
        if (!is_digit(*p)) {
            ++p;
            continue;
        }
        std::int32_t number = 0;
        if (!scan_number(p, text.end, &number, &p) || !is_object_number(number)) return 0;
        last = number;
        if (first == -1) first = number;
        p = scan_find_byte(p, text.end, 'R');
        if (!p) break;
    }
    if (first == -1) return 0;
    *first_page = first;
    *end_page = last + 1;
    return 1;
}

int reader_image_range(int pages, int* first_image, int* end_image) {
    ByteSpan text;
    if (!reader_object_text(pages, &text)) return 0;
    const unsigned char* key = scan_find(text.begin, text.end, "/XObject");
    if (!key || text.end - key < 8) return 0;
    std::int32_t first = -1, last = -1;
    for (const unsigned char* p = key + 8; p < text.end && *p != '>';) {
        if (!scan_starts_with(p, text.end, "/Im")) {
            ++p;
            continue;
        }
        // The rest of the resource name: printable ASCII above the space.
        p += 3;
        while (p < text.end && *p > ' ' && *p < 0x80) ++p;
        std::int32_t number = 0;
        if (!scan_number(scan_skip_to_digit(p, text.end), text.end, &number, &p) || !is_object_number(number))
            return 0;
        last = number;
        if (first == -1) first = number;
    }
    if (first == -1) return 0;
    *first_image = first;
    *end_image = last + 1;
    return 1;
}
