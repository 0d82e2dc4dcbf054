/*
 * Begins a PDF document: plans the number of every object from the spec's counts, then writes the
 * catalog, information, fonts, page tree, optional ICC profile and page objects in exactly that
 * numbered order. The numbers stay in pdf_writer, where later writers read them to place contents,
 * images, annotations, extra profiles and a trailing Helvetica. Those must come in the planned
 * order, since the page tree and pages already refer to them by number. Any failure clears ok and
 * abandons the output.
 */
#include "skeleton.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "existing_output.h"
#include "gothic_metrics.h"
#include "platform/path.h"
#include "writer.h"

namespace {

constexpr char kProducer[] = "Orvane PDF Wrapper Ver 1.0";

// "D:YYYYMMDDHHmmSS+HH'mm'". The offset comes from the zone's base bias
// (UTC minus local, in minutes); its sign is the sign of local time against UTC,
// also for offsets of less than an hour.
void format_date(char (&out)[32], const plat::LocalTime& t, int bias) {
    // bias is UTC minus local, so a positive bias means local time behind UTC: bias -540 gives
    // +09'00', and bias 30 gives -00'30'.
    const char sign = bias > 0 ? '-' : '+';
    const int magnitude = std::abs(bias);
    std::snprintf(out, sizeof out, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, sign, magnitude / 60, magnitude % 60);
}

// A shared page repeats pages[0] for every index, so one entry serves the whole document.
const PageEntry& page_of(const PdfDocumentSpec& spec, int i) { return spec.shared_page ? spec.pages[0] : spec.pages[i]; }

void write_catalog(const PdfDocumentSpec& spec) {
    const PdfWriter& w = pdf_writer;
    pdf_begin_object();
    pdf_printf("<<\r/Type /Catalog\r/Pages %d 0 R\r/PageLayout /SinglePage\r/OpenAction << /S /GoTo /D [ %d 0 R /Fit ] >>\r",
               static_cast<int>(w.pages_object), static_cast<int>(w.first_page_object));
    pdf_printf("/PageLabels << /Nums [\r");
    for (int i = 0; i < spec.page_count; ++i) {
        // Each page's label is its name alone, as a prefix, starting at page index 0.
        pdf_printf("%d << /P (", i);
        pdf_write_text_string(page_of(spec, i).name);
        pdf_printf(") >>\r");
    }
    pdf_printf("]\r>>\r");
    pdf_printf(">>");
    pdf_end_object();
}

void write_information(const PdfDocumentSpec& spec) {
    const int bias = plat::zone_base_bias_minutes();
    char modified[32];
    format_date(modified, plat::local_now(), bias);
    char created[32];
    // The creation date is the source file's when pdf_begin_document could read it; otherwise both
    // dates are now. Both use the same current zone bias.
    if (spec.creation_time)
        format_date(created, *spec.creation_time, bias);
    else
        std::snprintf(created, sizeof created, "%s", modified);

    pdf_begin_object();
    pdf_printf("<<\r/Title (");
    pdf_write_text_string(spec.title);
    pdf_printf(")\r");
    if (spec.subject) {
        pdf_printf("/Subject (");
        pdf_write_text_string(spec.subject);
        pdf_printf(")\r");
    }
    pdf_printf("/Creator (%s)\r/Producer (%s)\r/ModDate (%s)\r/CreationDate (%s)\r>>", kProducer, kProducer, modified,
               created);
    pdf_end_object();
}

// The descendant font's /W entry: the proportional Latin glyphs one by one, the
// half-width katakana as one range.
void write_gothic_widths() {
    pdf_printf("/W [ %d [", kGothicFirstLatinCid);
    for (int width : kGothicLatinWidths) pdf_printf(" %d", width);
    pdf_printf(" ] %d %d %d ]\r", kGothicFirstKanaCid, kGothicLastKanaCid, kGothicHalfWidth);
}

constexpr char kHelveticaFont[] = "<<\r/Type /Font\r/Subtype /Type1\r/BaseFont /Helvetica\r";

void write_fonts(int font_flags, int proportional_latin) {
    if (font_flags & FONT_HELVETICA) {
        pdf_begin_object();
        pdf_printf("%s>>", kHelveticaFont);
        pdf_end_object();
    }
    if (font_flags & FONT_GOTHIC) {
        // Three objects in fixed order: the Type0 font, its descendant and its descriptor. Each
        // names the next by its own number plus one, so nothing may be written between them.
        pdf_begin_object();
        pdf_printf("<<\r/Type /Font\r/Subtype /Type0\r/BaseFont /MSUIGothic\r/Encoding /90msp-RKSJ-H\r/DescendantFonts [ %d 0 R ]\r>>",
                   static_cast<int>(pdf_writer.current_object) + 1);
        pdf_end_object();
        pdf_begin_object();
        pdf_printf("<<\r/Type /Font\r/Subtype /CIDFontType2\r/BaseFont /MSUIGothic\r/FontDescriptor %d 0 R\r/CIDSystemInfo << /Registry (Adobe)/Ordering (Japan1)/Supplement 2 >>\r",
                   static_cast<int>(pdf_writer.current_object) + 1);
        if (proportional_latin) write_gothic_widths();
        pdf_printf(">>");
        pdf_end_object();
        pdf_begin_object();
        pdf_printf("<<\r/Type /FontDescriptor\r/Ascent 859\r/CapHeight 0\r/Descent -140\r/Flags 4\r/FontBBox [ -121 -137 996 859 ]\r/FontName /MSUIGothic\r/ItalicAngle 0\r/StemV 0\r>>");
        pdf_end_object();
    }
}

void write_page_tree(const PdfDocumentSpec& spec, const unsigned char* profile) {
    const PdfWriter& w = pdf_writer;
    pdf_begin_object();
    pdf_printf("<<\r/Type /Pages\r/Kids [");
    for (int i = 0; i < spec.page_count; ++i) pdf_printf(" %d 0 R", static_cast<int>(w.first_page_object) + i);
    pdf_printf(" ]\r/Count %d\r/Resources << /ProcSet [ /PDF /Text /ImageB /ImageC ]\r", spec.page_count);
    if (profile) {
        // The default colour space follows the profile's component count. The profile stream is
        // the object right after the page tree, as pdf_begin_document writes it.
        const int components = icc_components(profile);
        const char* space = components == 1 ? "Gray" : components == 4 ? "CMYK" : "RGB";
        pdf_printf("/ColorSpace << /Default%s [ /ICCBased %d 0 R ] >>\r", space, static_cast<int>(w.pages_object) + 1);
    }
    // Font resources are named from F0 in object order: with both fonts, F0 is Helvetica and F1
    // the Type0 font, whose descendant and descriptor follow it. A trailing Helvetica takes the
    // next name.
    const int font_count = ((spec.font_flags & FONT_HELVETICA) ? 1 : 0) + ((spec.font_flags & FONT_GOTHIC) ? 1 : 0);
    if (font_count > 0) {
        pdf_printf("/Font <<");
        for (int i = 0; i < font_count; ++i) pdf_printf(" /F%d %d 0 R", i, static_cast<int>(w.first_font_object) + i);
        if (w.trailing_helvetica_object) pdf_printf(" /F%d %d 0 R", font_count, static_cast<int>(w.trailing_helvetica_object));
        pdf_printf(" >>\r");
    }
    pdf_printf("/XObject <<");
    // Images are shared resources: all spec.image_count of them are named on the tree, with Im0 at
    // first_image_object.
    for (int j = 0; j < spec.image_count; ++j) pdf_printf(" /Im%d %d 0 R", j, static_cast<int>(w.first_image_object) + j);
    pdf_printf(" >>\r>>\r>>");
    pdf_end_object();
}

void write_pages(const PdfDocumentSpec& spec) {
    const PdfWriter& w = pdf_writer;
    for (int i = 0; i < spec.page_count; ++i) {
        const PageEntry& page = page_of(spec, i);
        pdf_begin_object();
        pdf_printf("<<\r/Type /Page\r/Parent %d 0 R\r/Contents %d 0 R\r/MediaBox [ 0 0 %.2f %.2f ]\r",
                   static_cast<int>(w.pages_object), static_cast<int>(w.first_content_object) + i, page.width,
                   page.height);
        // This page's share of the annotations, in long so that no count overflows.
        const long first = static_cast<long>(i) * spec.annotations_per_page;
        // Page i takes annotations from i*per up to the next multiple, cut at the count. With 4
        // per page and 10 in all, page 2 gets 8 and 9, and page 3 none.
        const long end = std::min(first + spec.annotations_per_page, static_cast<long>(spec.annotation_count));
        if (first < end) {
            pdf_printf("/Annots [");
            for (long a = first; a < end; ++a) pdf_printf(" %ld 0 R", w.first_annotation_object + a);
            pdf_printf(" ]\r");
        }
        pdf_printf(">>");
        pdf_end_object();
    }
}

}  // namespace

bool make_page(PageEntry* page, double width, double height, const char16_t* name) {
    page->width = width;
    page->height = height;
    // Width and height are set even when the copy reports false.
    return plat::wide_copy(page->name, kPageNameUnits, name);
}

PdfDocumentSpec one_page_document(const char16_t* source_path, const char16_t* output_path, const PageEntry* page,
                                  const unsigned char* profile, int font_flags, int image_count) {
    PdfDocumentSpec spec;
    spec.source_path = source_path;
    spec.output_path = output_path;
    // The page's name titles the document, and the profile's description, if any, becomes its
    // subject.
    spec.title = page->name;
    spec.subject = icc_description(profile);
    spec.profile = profile;
    spec.font_flags = font_flags;
    spec.page_count = 1;
    spec.image_count = image_count;
    // shared_page with a page_count of 1 makes the single entry serve as both catalog label and
    // page.
    spec.shared_page = 1;
    spec.pages = page;
    return spec;
}

void pdf_write_trailing_fonts() {
    PdfWriter& w = pdf_writer;
    // The page tree already names this number: anything else in between would
    // make it name the wrong object.
    if (w.trailing_helvetica_object) {
        // A mismatch fails the document rather than writing a font the tree does not name.
        if (w.current_object != w.trailing_helvetica_object) w.ok = 0;
        if (!w.ok) return;
        pdf_begin_object();
        pdf_printf("%s/Encoding /WinAnsiEncoding\r>>", kHelveticaFont);
        pdf_end_object();
    }
}

void pdf_write_profile_stream(const unsigned char* profile) {
    if (!pdf_writer.ok) return;
    // The stream holds exactly icc_size bytes of the profile, with /N its component count.
    const std::uint32_t size = icc_size(profile);
    pdf_begin_object();
    pdf_printf("<< /N %d /Length %ld >>", icc_components(profile), static_cast<long>(size));
    pdf_printf("\rstream\r\n");
    pdf_write_bytes(profile, size);
    pdf_printf("\rendstream");
    pdf_end_object();
}

int pdf_begin_document(PdfDocumentSpec* spec) {
    PdfWriter& w = pdf_writer;
    // ok is cleared first, so every early return reports failure, and any output still open from
    // before is abandoned.
    w.ok = 0;
    spec->creation_time = nullptr;
    plat::output_abandon(w.output);

    // A source whose creation time cannot be read leaves creation_time null, and the information
    // dictionary then dates creation as now.
    if (spec->source_path) {
        plat::File source;
        if (plat::file_open(source, spec->source_path, plat::OpenMode::read_existing) &&
            plat::file_creation_time(source, &w.source_time))
            spec->creation_time = &w.source_time;
    }

    // The output is created only after the existing-output check allows replacing it.
    if (!pdf_output_may_replace(*spec) || !plat::output_create(w.output, spec->output_path)) return 0;

    // A profile of another colour space than grey, RGB or CMYK has no component
    // count a reader would accept: the document is written as if it had none.
    const unsigned char* profile = icc_components(spec->profile) != 0 ? spec->profile : nullptr;

    w.ok = 1;
    w.offset = 0;
    w.pending = 0;
    pdf_write_bytes(kDocumentHeader, kDocumentHeaderBytes);

    // Object numbers: 1 is the catalog, 2 the information, then 1 Helvetica and 3 Gothic objects
    // as flagged, the page tree, the profile, n pages, n contents, the images, the annotations,
    // the extra profiles and the trailing Helvetica. With only Gothic, a profile, 2 pages and 2
    // images: tree 6, profile 7, pages 8–9, contents 10–11, images 12–13, annotations from 14.
    const int h = (spec->font_flags & FONT_HELVETICA) ? 1 : 0;
    const int g = (spec->font_flags & FONT_GOTHIC) ? 1 : 0;
    const int p = profile ? 1 : 0;
    const int n = spec->page_count;
    w.current_object = 1;
    w.info_object = 2;
    w.first_font_object = 3;
    w.pages_object = 3 + h + 3 * g;
    w.first_page_object = w.pages_object + 1 + p;
    w.first_content_object = w.first_page_object + n;
    w.first_image_object = w.first_page_object + 2 * n;
    const long annotations_start = static_cast<long>(w.first_image_object) + spec->image_count;
    // The whole plan, and the position of "xref" after it, must fit the offset table.
    const bool annotations_fit = spec->annotation_count == 0 ||
                                 (spec->annotations_per_page > 0 && spec->annotation_count > 0 &&
                                  static_cast<long>(spec->annotations_per_page) * n >= spec->annotation_count);
    const long trailing_start = annotations_start + spec->annotation_count;
    // After the extra profile streams: the trailing Helvetica (only beside the
    // Gothic font alone).
    const int trailing_helvetica = spec->trailing_helvetica && g && !h ? 1 : 0;
    const long fonts_start = trailing_start + spec->extra_profile_count;
    w.trailing_helvetica_object = 0;
    // On failure, the first annotation and trailing numbers keep whatever they held before.
    if (n < 0 || spec->image_count < 0 || !annotations_fit || spec->extra_profile_count < 0 ||
        fonts_start + trailing_helvetica >= kMaxObjectTable) {
        w.ok = 0;
    } else {
        w.first_annotation_object = static_cast<std::int32_t>(annotations_start);
        w.first_trailing_object = static_cast<std::int32_t>(trailing_start);
        if (trailing_helvetica) w.trailing_helvetica_object = static_cast<std::int32_t>(fonts_start);
    }
    w.profile_object = profile ? w.pages_object + 1 : 0;
    w.profile_components = icc_components(profile);

    // The order here is the numbering above; write_fonts is skipped without flags, as h and g are
    // then 0.
    if (w.ok) {
        write_catalog(*spec);
        write_information(*spec);
        if (spec->font_flags) write_fonts(spec->font_flags, spec->proportional_latin);
        write_page_tree(*spec, profile);
        if (profile) pdf_write_profile_stream(profile);
        write_pages(*spec);
    }
    if (!w.ok) plat::output_abandon(w.output);  // nothing of a failed document stays
    return w.ok;
}
