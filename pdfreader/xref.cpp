// The cross-reference table, the trailer's catalog number, and the object texts
// that every later step scans.
#include <cstdlib>

#include "reader.h"
#include "scan.h"
#include "platform/reasons.h"

namespace {

// Each entry is a ten-digit offset, a five-digit generation, a type letter and two end-of-line
// bytes, so entry j starts at first_entry + 20 * j.
constexpr std::size_t kEntryBytes = 20;  // "0000012345 00000 n \r"

ByteSpan whole_document() {
    ByteSpan all;
    all.begin = pdf_reader.view.data();
    // With no mapped data both ends are null, so the span is empty and every caller's check on
    // doc.begin rejects it.
    all.end = all.begin + (all.begin ? pdf_reader.size : 0);
    return all;
}

}  // namespace

int reader_load_xref() {
    ByteSpan doc = whole_document();
    std::uint32_t size = pdf_reader.size;
    if (!doc.begin || size < kStartxrefLookback || pdf_reader.object_offsets) return 0;

    const unsigned char* keyword = scan_find(doc.end - kStartxrefLookback, doc.end, "startxref");
    if (!keyword) return 0;
    // The number follows the keyword and one end-of-line byte.
    if (doc.end - keyword < 10) return 0;
    std::int32_t xref = 0;
    // Nine bytes of "startxref" and one end-of-line byte are stepped over; with a "\r\n" pair the
    // remaining "\n" is white space that scan_number skips.
    if (!scan_number(keyword + 10, doc.end, &xref, nullptr)) return 0;
    // The offset must leave room for the four bytes of "xref"; for example, a size of 1000 allows
    // at most 996.
    if (xref < 0 || static_cast<std::uint32_t>(xref) > size - 4) return 0;
    const unsigned char* at = doc.begin + xref;
    if (!scan_starts_with(at, doc.end, "xref")) return 0;

    // The subsection's first object number (always 0) is passed over; N follows.
    const unsigned char* p = scan_skip_to_digit(at + 4, doc.end);
    while (p < doc.end && is_digit(*p)) ++p;
    p = scan_skip_to_digit(p, doc.end);
    std::int32_t count = 0;
    if (!scan_number(p, doc.end, &count, &p) || count <= 0) return 0;
    const unsigned char* first_entry = scan_skip_to_digit(p, doc.end);
    // Every entry must lie in the file; this also bounds the table's allocation.
    if (static_cast<std::uint64_t>(doc.end - first_entry) / kEntryBytes < static_cast<std::uint64_t>(count))
        return 0;

    // One slot more than count: offsets[count] holds the table's own offset, which ends the last
    // object's text in reader_object_text.
    auto* offsets = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(std::int32_t)));
    if (!offsets) {
        plat::note_reason(plat::Reason::no_memory);
        return 0;
    }
    for (std::int32_t j = 0; j < count; ++j) {
        const unsigned char* entry = first_entry + kEntryBytes * static_cast<std::size_t>(j);
        // Each entry is parsed only within its own 20 bytes, and only its leading offset is kept.
        if (!scan_number(entry, entry + kEntryBytes, &offsets[j], nullptr)) {
            std::free(offsets);
            return 0;
        }
    }
    offsets[count] = xref;
    pdf_reader.object_offsets = offsets;
    pdf_reader.entry_count = count;
    return 1;
}

int reader_find_root(int* catalog) {
    ByteSpan doc = whole_document();
    if (!doc.begin || pdf_reader.size < kTrailerLookback) return 0;
    const unsigned char* trailer = scan_find(doc.end - kTrailerLookback, doc.end, "trailer");
    // The 8 and the 6 below step past "trailer" and "/Root" plus one following byte.
    if (!trailer || doc.end - trailer < 8) return 0;
    const unsigned char* root = scan_find(trailer + 8, doc.end, "/Root");
    if (!root || doc.end - root < 6) return 0;
    std::int32_t number = 0;
    // Only the catalog's object number is read; its generation and "R" are not checked.
    if (!scan_number(scan_skip_to_digit(root + 6, doc.end), doc.end, &number, nullptr)) return 0;
    *catalog = number;
    return 1;
}

bool reader_object_text(int object, ByteSpan* text) {
    const std::int32_t* offsets = pdf_reader.object_offsets;
    // Requiring object below entry_count keeps object + 1 within the count + 1 stored offsets.
    if (!offsets || object < 1 || object >= pdf_reader.entry_count) return false;
    std::int32_t begin = offsets[object];
    std::int32_t end = offsets[object + 1];
    // An object's text runs from its offset to the next entry's, so objects must lie in number
    // order; a span that is empty, reversed or outside the file is refused.
    if (begin < 0 || end <= begin || static_cast<std::uint32_t>(end) > pdf_reader.size) return false;
    text->begin = pdf_reader.view.data() + begin;
    text->end = pdf_reader.view.data() + end;
    return true;
}
