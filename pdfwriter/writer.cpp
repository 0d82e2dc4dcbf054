#include "writer.h"

#include <cstdarg>
#include <cstdio>

#include "platform/reasons.h"

PdfWriter pdf_writer;

void pdf_write_bytes(const void* data, std::size_t size) {
    PdfWriter& w = pdf_writer;
    // Offsets are written as signed 32-bit numbers; a document must not outgrow them.
    if (static_cast<unsigned long>(kMaxOffset - w.offset) < size) {
        w.ok = 0;
        return;
    }
    if (size > 0 && !plat::file_write(w.output.file(), data, size)) w.ok = 0;
    w.offset += static_cast<long>(size);
}

int pdf_copy_file(plat::File& file, std::int64_t size) {
    unsigned char buffer[kCopyBuffer];
    std::int64_t remaining = size;
    while (remaining > 0 && pdf_writer.ok) {
        const std::size_t piece = remaining < static_cast<std::int64_t>(sizeof buffer) ? static_cast<std::size_t>(remaining)
                                                                                     : sizeof buffer;
        std::size_t got = 0;
        if (!plat::file_read(file, buffer, piece, &got)) {
            plat::note_reason(plat::Reason::unreadable);
            break;
        }
        if (got == 0) break;  // the file ends before the size it had
        pdf_write_bytes(buffer, got);
        remaining -= static_cast<std::int64_t>(got);
    }
    // Shorter or longer than when its size was taken: the bytes copied are not
    // the file that was judged.
    if (pdf_writer.ok && (remaining != 0 || plat::file_size(file) != size)) {
        plat::note_reason(plat::Reason::changed_while_read);
        pdf_writer.ok = 0;
    }
    return pdf_writer.ok;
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
    // A document that failed anywhere, or whose close or move fails (a full disk
    // may show only then), never replaces what stood at its name.
    if (w.ok && !plat::output_commit(w.output, true)) w.ok = 0;
    if (!w.ok) plat::output_abandon(w.output);
    return w.ok;
}
