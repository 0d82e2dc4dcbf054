// Writing one object's stream data to a file, from the mapping.
#include "reader.h"
#include "scan.h"

#include <algorithm>

#include "platform/output_file.h"

namespace {

constexpr std::size_t kSavePiece = 1u << 20;

}  // namespace

SaveResult reader_save_stream(int object, const char16_t* path, const char16_t* shown_path, OverwriteQuestion ask,
                              plat::RemovalRecord* made) {
    ByteSpan text;
    if (!reader_object_text(object, &text)) return SaveResult::failed;
    const unsigned char* key = scan_find(text.begin, text.end, "/Length");
    if (!key) return SaveResult::failed;
    std::int32_t length = 0;
    const unsigned char* p = nullptr;
    if (!scan_number(scan_skip_to_digit(key + 7, text.end), text.end, &length, &p) || length <= 0)
        return SaveResult::failed;
    const unsigned char* keyword = scan_find(p, text.end, "stream\r\n");
    if (!keyword) return SaveResult::failed;
    const unsigned char* data = keyword + 8;
    if (text.end - data < length) return SaveResult::failed;  // the data would run past the object

    // A file whose data were padded (veil's image mask) records its own size
    // after /Length; older documents lack the key and give back the padding too.
    std::int32_t count = length;
    if (const unsigned char* own = scan_find(p, keyword, "/FileLength")) {
        std::int32_t file_length = 0;
        if (scan_number(own + 11, keyword, &file_length, nullptr) && file_length >= 0 && file_length <= length)
            count = file_length;
    }

    // Only a file that is there already is worth the question; a folder of that
    // name fails the page.
    const unsigned existing = plat::file_attributes(path);
    if (existing & plat::attr_folder) return SaveResult::failed;
    const bool replace = existing != 0;
    if (replace && (ask == nullptr || !ask(shown_path))) return SaveResult::kept;

    // Written straight from the mapping in pieces, each given back once written,
    // so that the resident size does not grow with the stream. (Copying through
    // the file with copy_file_range measured half as fast again for photos at
    // unaligned offsets.) A document cut short meanwhile reads as zeros there,
    // which intact() tells.
    plat::OutputFile out;
    if (!plat::output_create(out, path)) return SaveResult::failed;
    for (std::size_t done = 0; done < static_cast<std::size_t>(count);) {
        const std::size_t piece = std::min<std::size_t>(kSavePiece, static_cast<std::size_t>(count) - done);
        const bool written = plat::file_write(out.file(), data + done, piece);
        if (!written || !pdf_reader.view.intact()) return SaveResult::failed;
        plat::map_release(pdf_reader.view);
        done += piece;
    }
    // Without the user's word nothing that appeared at the name meanwhile is replaced.
    return plat::output_commit(out, replace, replace ? nullptr : made) ? SaveResult::written : SaveResult::failed;
}
