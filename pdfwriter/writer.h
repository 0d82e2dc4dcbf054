// The PDF writer core: one process-wide document, written front to back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "limits.h"
#include "platform/output_file.h"
#include "platform/platform.h"

// The first bytes of every document the writer makes, by which the suite
// knows its own documents again.
constexpr std::size_t kDocumentHeaderBytes = 16;
constexpr unsigned char kDocumentHeader[kDocumentHeaderBytes] = {'%',  'P',  'D',  'F',  '-',  '1',  '.',  '3',
                                                                 '\r', '%',  0xD7, 0xE1, 0xB6, 0xF4, '\r', '\n'};

struct PdfWriter {
    std::int32_t current_object = 0;
    std::int32_t first_image_object = 0;
    std::int32_t pages_object = 0;
    std::int32_t first_page_object = 0;
    long offset = 0;  // stays within signed 32 bits; passing 2^31 - 1 clears ok
    std::size_t pending = 0;  // bytes before `offset` not yet written, from a multiple of kCopyBuffer on
    plat::OutputFile output;  // the document is moved to its name only when complete
    int ok = 0;
    std::int32_t first_font_object = 0;
    std::int32_t first_content_object = 0;
    plat::LocalTime source_time;
    std::int32_t info_object = 0;
    std::int32_t first_annotation_object = 0;
    // The page's ICC profile stream, which images of its component count name
    // as their colour space (0: the document has none).
    std::int32_t profile_object = 0;
    int profile_components = 0;
    // The first object after the images and annotations: the document's
    // further ICC streams start here.
    std::int32_t first_trailing_object = 0;
    // A Helvetica font planned after the extra profile streams (0: none).
    std::int32_t trailing_helvetica_object = 0;
    std::int32_t xref_offsets[kMaxObjectTable] = {};
};

extern PdfWriter pdf_writer;

// Formats into a 2048-byte buffer and writes exactly the formatted bytes.
// Output that does not fit clears ok and writes nothing.
void pdf_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes raw bytes, counting them in offset; a failed write clears ok. The
// bytes are gathered into blocks of kCopyBuffer that reach the file whole.
void pdf_write_bytes(const void* data, std::size_t size);
// Writes out what is gathered (pdf_end_document does so before the document
// is moved to its name); a failed write clears ok.
void pdf_flush_output();
// Copies the next `size` bytes of `file` into the document, read straight into
// the writer's block. Clears ok, and returns 0, when a read fails, the file
// ends early or a write fails; returns ok otherwise.
int pdf_copy_file(plat::File& file, std::int64_t size);
// UTF-16BE with byte-order mark and escapes; returns the bytes placed in out,
// or -1 when they would not fit `capacity`.
int pdf_encode_text_string(const char16_t* text, unsigned char* out, std::size_t capacity = kFormatBuffer);
void pdf_write_text_string(const char16_t* text);
void pdf_begin_object();
void pdf_end_object();
int pdf_write_stream_object(const char* dictionary_format, const void* data, long length);
// Writes the cross-reference table and trailer and puts the document at its
// name (pdf_commit_output). Returns ok; on 0 the output path is untouched.
int pdf_end_document();
