// Opening and closing the one mapped document.
#include <cstdlib>
#include <cstring>

#include "pdfwriter/writer.h"
#include "reader.h"

PdfReader pdf_reader;

int reader_open(const char16_t* path) {
    reader_close();
    if (!plat::file_open(pdf_reader.file, path, plat::OpenMode::read_existing)) return 0;
    std::int64_t size = plat::file_size(pdf_reader.file);
    // Offsets in the writer's documents are 32-bit; a larger file is none of them.
    if (size < 0 || size > static_cast<std::int64_t>(UINT32_MAX)) return 0;
    pdf_reader.size = static_cast<std::uint32_t>(size);
    if (!plat::map_file(pdf_reader.file, pdf_reader.size, pdf_reader.view)) return 0;
    return pdf_reader.size >= kHeaderBytes && std::memcmp(pdf_reader.view.data(), kDocumentHeader, kHeaderBytes) == 0;
}

void reader_close() {
    std::free(pdf_reader.object_offsets);
    pdf_reader.object_offsets = nullptr;
    pdf_reader.entry_count = 0;
    pdf_reader.view.reset();
    plat::file_close(pdf_reader.file);
    pdf_reader.size = 0;
}
