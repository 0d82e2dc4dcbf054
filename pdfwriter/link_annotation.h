// Link annotations: an area of a page that opens a file when clicked.
#pragma once

// Writes the next object: a Link annotation over the rectangle from (x0, y0) to
// (x1, y1), without a border, whose action opens the file `name` (no folder: it
// lies beside the document): /F names it by the bytes the system names it by,
// /UF in Unicode. Returns the ok flag.
int pdf_write_file_link(double x0, double y0, double x1, double y1, const char16_t* name);
