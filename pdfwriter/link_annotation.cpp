#include "link_annotation.h"

#include "ansi_text.h"
#include "limits.h"
#include "writer.h"

int pdf_write_file_link(double x0, double y0, double x1, double y1, const char16_t* name) {
    if (!pdf_writer.ok) return 0;
    // The file in the code page, as older readers take a file name; /UF holds it
    // whole in Unicode for readers that know the key.
    char escaped[kAnsiEscapedBuffer];
    pdf_escape_ansi(escaped, name);
    pdf_begin_object();
    pdf_printf("<<\r/Type /Annot\r/Subtype /Link\r/Rect [ %.2f %.2f %.2f %.2f ]\r/Border [ 0 0 0 ]\r", x0, y0, x1, y1);
    pdf_printf("/A << /S /Launch /F << /Type /Filespec /F (%s) /UF (", escaped);
    pdf_write_text_string(name);
    pdf_printf(") >> >>\r>>");
    pdf_end_object();
    return pdf_writer.ok;
}
