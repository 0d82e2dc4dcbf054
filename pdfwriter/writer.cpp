#include "writer.h"

PdfWriter pdf_writer;
