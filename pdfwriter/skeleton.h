// The fixed part of a document: header, catalog, information, fonts, page tree,
// ICC stream and page objects, with every object's number planned in advance.
#pragma once

#include "limits.h"
#include "photo/icc.h"
#include "platform/platform.h"

constexpr int FONT_HELVETICA = 1;
constexpr int FONT_GOTHIC = 2;

struct PageEntry {
    double width;
    double height;
    char16_t name[kPageNameUnits];
};
static_assert(sizeof(PageEntry) == 536, "PageEntry is 536 bytes without gaps");

// What a document holds that its user may have nowhere else: veil's the file it
// hides, combine's the photos it was made of. Such a document at the name is
// replaced without a question only by the same program's document of the same
// title (existing_output.h).
enum class DocumentHolds { nothing_else, hidden_file, photos };

struct PdfDocumentSpec {
    const char16_t* source_path = nullptr;
    const char16_t* output_path = nullptr;
    const char16_t* title = nullptr;
    const char16_t* subject = nullptr;
    const unsigned char* profile = nullptr;
    int font_flags = 0;
    int page_count = 0;
    int image_count = 0;
    int shared_page = 0;
    const plat::LocalTime* creation_time = nullptr;  // set by pdf_begin_document
    const PageEntry* pages = nullptr;
    // Link annotations, written after the images: each page has
    // annotations_per_page of them, the last page what remains of annotation_count.
    int annotation_count = 0;
    int annotations_per_page = 0;
    // The Gothic font declares the widths of its proportional Latin glyphs
    // (otherwise every glyph is drawn one em wide).
    int proportional_latin = 0;
    // ICC streams beyond the page's profile, for images of other colour spaces
    // or with profiles of their own: written by the caller with
    // pdf_write_profile_stream after everything else, so that they renumber nothing.
    int extra_profile_count = 0;
    // With FONT_GOTHIC alone: a Helvetica font (WinAnsiEncoding) as /F1 beside
    // the Gothic /F0, planned after everything else so that it renumbers nothing.
    int trailing_helvetica = 0;
    DocumentHolds holds = DocumentHolds::nothing_else;
};

// A page of the given size named `name`; false when the name does not fit.
bool make_page(PageEntry* page, double width, double height, const char16_t* name);

// The description of a one-page document made from one file: the page's name is
// its title and label, the profile's description (if any) its subject.
PdfDocumentSpec one_page_document(const char16_t* source_path, const char16_t* output_path, const PageEntry* page,
                                  const unsigned char* profile, int font_flags, int image_count);

// Starts the output (a temporary file beside its final name) and writes the
// skeleton. Returns 1 when every write succeeded; on 0 the temporary file is
// already gone and the final name untouched.
int pdf_begin_document(PdfDocumentSpec* spec);

// Writes the trailing Helvetica when the document planned one. Called after the
// extra profile streams, just before pdf_end_document.
void pdf_write_trailing_fonts();

// Writes `profile` (grey, RGB or CMYK) as the next object, an ICC stream.
void pdf_write_profile_stream(const unsigned char* profile);
