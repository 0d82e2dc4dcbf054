#include "link_annotation.h"

#include <cstring>
#include <string>
#include <vector>

#include "ansi_text.h"
#include "platform/platform.h"
#include "writer.h"

namespace {

// Whether `text` is Unicode text: no surrogate without its partner. A Linux name
// whose bytes are not UTF-8 holds such lone surrogates, one per stray byte.
bool is_unicode_text(const char16_t* text) {
    for (const char16_t* p = text; *p; ++p) {
        if (*p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
            ++p;
        else if (*p >= 0xD800 && *p <= 0xDFFF)
            return false;
    }
    return true;
}

}  // namespace

int pdf_write_file_link(double x0, double y0, double x1, double y1, const char16_t* name) {
    if (!pdf_writer.ok) return 0;
    pdf_begin_object();
    pdf_printf("<<\r/Type /Annot\r/Subtype /Link\r/Rect [ %.2f %.2f %.2f %.2f ]\r/Border [ 0 0 0 ]\r", x0, y0, x1, y1);
    pdf_printf("/A << /S /Launch /F << /Type /Filespec /F (");
    // A reader hands /F to the system as it stands: the bytes this system names
    // the file by, whole, so that no two photos share one (a code page's '?'
    // would name some other file on Linux).
    const std::string bytes = plat::file_name_bytes(name);
    std::vector<char> escaped(2 * bytes.size() + 1);
    pdf_escape_literal(escaped.data(), bytes.c_str(), true);
    pdf_write_bytes(escaped.data(), std::strlen(escaped.data()));
    // /UF holds the name in Unicode for readers that know the key; no Unicode
    // text names a file whose name is not UTF-8, so such a file has none.
    if (is_unicode_text(name)) {
        pdf_printf(") /UF (");
        pdf_write_text_string(name);
    }
    pdf_printf(") >> >>\r>>");
    pdf_end_object();
    return pdf_writer.ok;
}
