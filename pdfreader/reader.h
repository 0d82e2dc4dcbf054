// Takes apart the documents that the suite's own writer made: every page's image
// stream goes to a file named after the page's label. No general PDF parser: it
// relies on the writer's exact layout and finds everything by fixed keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pdfwriter/limits.h"
#include "pdfwriter/writer.h"
#include "platform/interruption.h"
#include "platform/platform.h"
#include "platform/replace_question.h"

// One page label, decoded, with its two terminating zero bytes: room for the
// longest label the writer writes (a file name of 259 UTF-16 code units), or an
// ANSI label of the same byte length.
constexpr std::size_t kLabelBytes = 2 * (kPageNameUnits - 1) + 2;
// The writer's 16-byte header, by which the suite's own documents are known.
constexpr std::size_t kHeaderBytes = kDocumentHeaderBytes;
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
// One page's label: a name of at most kPageNameUnits - 1 units and its zero.
using PageLabel = std::array<char16_t, kPageNameUnits>;
// Decodes the labels of pages 0 .. page_count - 1 into `labels` in one pass over
// the catalog's label array. A label that is missing, or does not fit, stays
// empty. Returns 0 when the document has no label array.
int reader_page_labels(int catalog, int page_count, PageLabel* labels);

// The program's answer to the overwrite question for the existing file `path`
// (the folder as given and the file's name): true replaces it. The reader never
// asks the user itself; a program that finds nobody to ask keeps the file and
// reports it.
using OverwriteQuestion = bool (*)(const char16_t* path);
// The question's caption and text, for the programs that ask it.
constexpr char16_t kOverwriteCaption[] = u"復元";
constexpr const char16_t* kOverwriteQuestion = plat::kReplaceQuestion;  // the suite's one question

enum class SaveResult { failed, written, kept };
// Writes the stream data of `object` to the file `path`, through a temporary
// file, so that a failure leaves nothing behind. An existing file is replaced
// only when `ask` (may be null) says so about `shown_path`; otherwise it is kept.
// An image dictionary with "/FileLength S" after its /Length, S not above the
// length, gives only the first S bytes (the data without their padding). A file
// written anew stays recorded in `made`, for an interrupted run to take away
// (platform/interruption.h).
SaveResult reader_save_stream(int object, const char16_t* path, const char16_t* shown_path, OverwriteQuestion ask,
                              plat::RemovalRecord* made);
void reader_close();

// The bytes of object `object`, from its "N 0 obj" line up to the next object;
// false for a number outside the table or offsets that do not ascend.
bool reader_object_text(int object, ByteSpan* text);

// The part of a label that names a file: what follows the last character that
// ends a folder part on this system ('/' on Linux, where a backslash is part of
// a name; '\', '/' and a drive's ':' on Windows). Null when that is empty, "."
// or "..", or a name this system never creates (a device name on Windows), so
// that no label reaches outside the folder or into a device.
const char16_t* label_file_name(const char16_t* label);

// Writes every page's image of `document` into `folder` (which must exist; an
// empty folder means the current directory). Returns the number of pages, when
// every page was written or its existing file kept at the user's word (`ask`,
// which may be null: keep); 0 when any page was not given back: a label that is
// missing, repeats, or names no file, a stream that cannot be saved, or a
// document that changes while it is read. With `restricted` set, documents of
// more than one page and more than two images are refused, and so is any
// document of more pages than the writer can make. A run interrupted meanwhile
// takes away the files written anew; a file replaced at the user's word stays.
int pdf_extract_pages(const char16_t* document, const char16_t* folder, int restricted, OverwriteQuestion ask);
