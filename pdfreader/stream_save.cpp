// Writing one object's stream data to a file, from the mapping.
#include "reader.h"
#include "scan.h"

#include <algorithm>

#include "pdfwriter/limits.h"
#include "platform/output_file.h"

namespace {

// Streams are copied through this block, from the document's file.
unsigned char save_block[kCopyBuffer];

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

    // Read from the document's file into one block and written from there:
    // measured about a sixth faster than writing from the mapping, whose pages
    // the write must fault in, and the resident size stays one block. A
    // document cut short meanwhile ends the reading early.
    plat::OutputFile out;
    if (!plat::output_create(out, path)) return SaveResult::failed;
    if (!plat::file_seek(pdf_reader.file, data - pdf_reader.view.data(), plat::SeekFrom::begin))
        return SaveResult::failed;
    for (std::size_t done = 0; done < static_cast<std::size_t>(count);) {
        const std::size_t piece = std::min<std::size_t>(sizeof save_block, static_cast<std::size_t>(count) - done);
        if (!plat::file_read_exact(pdf_reader.file, save_block, piece) ||
            !plat::file_write(out.file(), save_block, piece))
            return SaveResult::failed;
        done += piece;
    }
    // Reading the object's dictionary brought in the mapping's pages around it
    // (a whole large page-cache folio at a time): given back, so that the
    // resident size does not grow with the document.
    plat::map_release(pdf_reader.view);
    if (!pdf_reader.view.intact()) return SaveResult::failed;
    // Without the user's word nothing that appeared at the name meanwhile is replaced.
    return plat::output_commit(out, replace, replace ? nullptr : made) ? SaveResult::written : SaveResult::failed;
}
