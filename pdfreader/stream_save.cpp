// Writing one object's stream data to a file, straight from the mapping.
#include "reader.h"
#include "scan.h"

#include <algorithm>

namespace {

constexpr char16_t kOverwriteCaption[] = u"復元";
constexpr char16_t kOverwriteQuestion[] = u"既存のファイルに上書きしますか。";

}  // namespace

int reader_save_stream(int object, const char16_t* name) {
    ByteSpan text;
    if (!reader_object_text(object, &text)) return 0;
    const unsigned char* key = scan_find(text.begin, text.end, "/Length");
    if (!key) return 0;
    std::int32_t length = 0;
    const unsigned char* p = nullptr;
    if (!scan_number(scan_skip_to_digit(key + 7, text.end), text.end, &length, &p) || length <= 0) return 0;
    const unsigned char* keyword = scan_find(p, text.end, "stream\r\n");
    if (!keyword) return 0;
    const unsigned char* data = keyword + 8;
    if (text.end - data < length) return 0;  // the data would run past the object

    // A file whose data were padded (veil's image mask) records its own size
    // after /Length; older documents lack the key and give back the padding too.
    std::int32_t count = length;
    if (const unsigned char* own = scan_find(p, keyword, "/FileLength")) {
        std::int32_t file_length = 0;
        if (scan_number(own + 11, keyword, &file_length, nullptr) && file_length >= 0 && file_length <= length)
            count = file_length;
    }

    plat::File out;
    if (!plat::file_open(out, name, plat::OpenMode::create_new)) {
        // Only an existing file is worth the question; a name that cannot be
        // created for any other reason (too long, no rights, a folder) fails the
        // page rather than passing for a file the user kept.
        if (plat::file_attributes(name) != plat::attr_exists) return 0;
        if (!plat::ask_yes_no(kOverwriteCaption, kOverwriteQuestion)) return 1;  // kept: still handled
        if (!plat::file_open(out, name, plat::OpenMode::truncate_existing)) return 0;
    }
    // In pieces, each released once written, so that the resident size does not grow with the stream.
    bool written = true;
    for (std::size_t done = 0; written && done < static_cast<std::size_t>(count);) {
        const std::size_t piece = std::min<std::size_t>(1u << 20, static_cast<std::size_t>(count) - done);
        written = plat::file_write(out, data + done, piece);
        plat::map_release(data + done, piece);
        done += piece;
    }
    bool closed = plat::file_close(out);  // a full disk may show only here
    return written && closed;
}
