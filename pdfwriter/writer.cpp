#include "writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "existing_output.h"
#include "platform/reasons.h"

PdfWriter pdf_writer;

namespace {

// The block being gathered: the document's bytes from offset - pending, a
// multiple of its size, on.
unsigned char output_block[kCopyBuffer];

// Counts `size` more bytes in offset; false (ok cleared) when the document
// would outgrow the signed 32-bit offsets it is written with.
bool count_bytes(std::size_t size) {
    PdfWriter& w = pdf_writer;
    if (static_cast<unsigned long>(kMaxOffset - w.offset) < size) {
        w.ok = 0;
        return false;
    }
    w.offset += static_cast<long>(size);
    return true;
}

void write_block_if_full() {
    if (pdf_writer.pending == sizeof output_block) pdf_flush_output();
}

}  // namespace

void pdf_flush_output() {
    PdfWriter& w = pdf_writer;
    if (w.pending > 0 && w.ok && !plat::file_write(w.output.file(), output_block, w.pending)) w.ok = 0;
    w.pending = 0;
}

void pdf_write_bytes(const void* data, std::size_t size) {
    PdfWriter& w = pdf_writer;
    if (!count_bytes(size)) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0 && w.ok) {
        if (w.pending == 0 && size >= sizeof output_block) {  // whole blocks, aligned: straight to the file
            const std::size_t whole = size - size % sizeof output_block;
            if (!plat::file_write(w.output.file(), bytes, whole)) w.ok = 0;
            bytes += whole;
            size -= whole;
            continue;
        }
        const std::size_t piece = std::min(size, sizeof output_block - w.pending);
        std::memcpy(output_block + w.pending, bytes, piece);
        w.pending += piece;
        bytes += piece;
        size -= piece;
        write_block_if_full();
    }
}

int pdf_copy_file(plat::File& file, std::int64_t size) {
    PdfWriter& w = pdf_writer;
    std::int64_t remaining = size;
    while (remaining > 0 && w.ok) {
        const std::size_t room = sizeof output_block - w.pending;
        const std::size_t piece =
            remaining < static_cast<std::int64_t>(room) ? static_cast<std::size_t>(remaining) : room;
        std::size_t got = 0;
        if (!plat::file_read(file, output_block + w.pending, piece, &got)) {
            plat::note_reason(plat::Reason::unreadable);
            break;
        }
        if (got == 0) break;  // the file ends before the size it had
        if (!count_bytes(got)) break;
        w.pending += got;
        remaining -= static_cast<std::int64_t>(got);
        write_block_if_full();
    }
    // Shorter or longer than when its size was taken: the bytes copied are not
    // the file that was judged.
    if (w.ok && (remaining != 0 || plat::file_size(file) != size)) {
        plat::note_reason(plat::Reason::changed_while_read);
        w.ok = 0;
    }
    return w.ok;
}

void pdf_printf(const char* format, ...) {
    char buffer[kFormatBuffer];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
        pdf_writer.ok = 0;  // cut text would corrupt the document: write nothing
        return;
    }
    pdf_write_bytes(buffer, static_cast<std::size_t>(n));
}

void pdf_begin_object() {
    PdfWriter& w = pdf_writer;
    // The table must also hold the position of "xref" at the final object count.
    if (w.current_object < 1 || w.current_object + 1 >= kMaxObjectTable) {
        w.ok = 0;
        return;
    }
    w.xref_offsets[w.current_object] = static_cast<std::int32_t>(w.offset);
    char header[kObjectHeaderBuffer];
    int n = std::snprintf(header, sizeof header, "%d 0 obj\r", static_cast<int>(w.current_object));
    pdf_write_bytes(header, static_cast<std::size_t>(n));
}

void pdf_end_object() {
    pdf_write_bytes("\rendobj\r", 8);
    ++pdf_writer.current_object;
}

int pdf_write_stream_object(const char* dictionary_format, const void* data, long length) {
    if (!pdf_writer.ok || length < 0) return 0;
    pdf_begin_object();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    pdf_printf(dictionary_format, length);
#pragma GCC diagnostic pop
    pdf_printf("\rstream\r\n");
    pdf_write_bytes(data, static_cast<std::size_t>(length));
    pdf_printf("\rendstream");
    pdf_end_object();
    return pdf_writer.ok;
}

int pdf_end_document() {
    PdfWriter& w = pdf_writer;
    // The page tree names the trailing font: a document without it would name nothing.
    if (w.trailing_helvetica_object >= w.current_object) w.ok = 0;
    if (w.ok) {
        const int size = w.current_object;
        w.xref_offsets[size] = static_cast<std::int32_t>(w.offset);
        pdf_printf("xref\r0 %d\r0000000000 65535 f \r", size);
        for (int n = 1; n < size; ++n) pdf_printf("%010ld 00000 n \r", static_cast<long>(w.xref_offsets[n]));
        pdf_printf("trailer\r<<\r/Size %d\r/Root 1 0 R\r/Info %d 0 R\r>>\r", size, static_cast<int>(w.info_object));
        pdf_printf("startxref\r%ld\r%%%%EOF\r", static_cast<long>(w.xref_offsets[size]));
    }
    pdf_flush_output();
    // A document that failed anywhere, or whose close or move fails (a full disk
    // may show only then), never replaces what stood at its name.
    if (w.ok && !pdf_commit_output()) w.ok = 0;
    if (!w.ok) plat::output_abandon(w.output);
    return w.ok;
}
