// Takes apart the documents that the suite's own writer made: every page's image
// stream goes to a file named after the page's label. No general PDF parser: it
// relies on the writer's exact layout and finds everything by fixed keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pdfwriter/limits.h"
#include "platform/platform.h"

// One page label, decoded, with its two terminating zero bytes: room for the
// longest label the writer writes (a file name of 259 UTF-16 code units), or an
// ANSI label of the same byte length.
constexpr std::size_t kLabelBytes = 2 * (kPageNameUnits - 1) + 2;
// The writer's 16-byte header, by which the suite's own documents are known.
constexpr std::size_t kHeaderBytes = 16;
// How far from the end the trailer searches look back.
constexpr std::uint32_t kStartxrefLookback = 64;
constexpr std::uint32_t kTrailerLookback = 256;

// The one document open at a time.
struct PdfReader {
    plat::File file;                          // closed when no document is open
    std::uint32_t size = 0;                   // the document's size in bytes
    plat::MappedView view;                    // read-only mapping of the whole document
    std::int32_t entry_count = 0;             // N, entries of the cross-reference subsection
    std::int32_t* object_offsets = nullptr;   // N + 1 offsets; entry N is the "xref" keyword
};

extern PdfReader pdf_reader;

// A run of mapped bytes; every scan stays inside it.
struct ByteSpan {
    const unsigned char* begin = nullptr;
    const unsigned char* end = nullptr;
};

// Each step returns nonzero on success.
int reader_open(const char16_t* path);
int reader_load_xref();
int reader_find_root(int* catalog);
int reader_find_pages(int catalog, int* pages);
int reader_kids_range(int pages, int* first_page, int* end_page);
int reader_image_range(int pages, int* first_image, int* end_image);
// Decodes the label of page `page_index` into `name` (kPageNameUnits units).
// Returns `name`, or null when the label is missing or does not fit.
const char16_t* reader_page_label(int catalog, int page_index, char16_t* name);
// Writes the stream data of `object` to a new file `name` in the current
// directory; asks before replacing an existing one. An image dictionary with
// "/FileLength S" after its /Length, S not above the length, gives only the
// first S bytes (the data without their padding).
int reader_save_stream(int object, const char16_t* name);
void reader_close();

// The bytes of object `object`, from its "N 0 obj" line up to the next object;
// false for a number outside the table or offsets that do not ascend.
bool reader_object_text(int object, ByteSpan* text);

// The part of a label that names a file: what follows its last '/' or '\'.
// Null when that is empty, "." or "..", so that no label reaches outside the folder.
const char16_t* label_file_name(const char16_t* label);

// Writes every page's image of `document` into `folder` (which must exist; an
// empty folder means the current directory) and returns the number of pages
// handled: files written, plus existing files the user chose to keep. With
// `restricted` set, documents of more than one page and more than two images are
// refused.
int pdf_extract_pages(const char16_t* document, const char16_t* folder, int restricted);
