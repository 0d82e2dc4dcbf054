// pdf.js, the engine of Firefox's PDF viewer, as a reader of the tests' documents:
// tests/support/pdfjs_render.mjs run by node on the pdfjs-dist that the build
// installed (tests/pdfjs/package-lock.json, npm ci into the build folder). It
// manages colour with its own ICC engine, as Firefox does, but reads less of a
// page than poppler: no page default colour spaces (/DefaultRGB).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_check.h"

// Page `page` (from 1) drawn at `dpi`; width 0 when pdf.js could not draw it.
// `messages` (when given) receives pdf.js's warnings and errors, one a line.
Raster pdfjs_render_page(const std::string& pdf_path, int page, int dpi, std::string* messages = nullptr);

// The text of each page, its items joined as pdf.js gives them (a line break
// after an item that ends a line), in UTF-8; empty when pdf.js could not read the
// document. `messages` as above.
std::vector<std::string> pdfjs_page_texts(const std::string& pdf_path, std::string* messages = nullptr);

// pdf.js reads the document and draws every page without a warning.
::testing::AssertionResult PassesPdfjs(const std::string& pdf_path);
