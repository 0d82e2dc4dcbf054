// The text that readers we did not write extract from a document: what search
// and copy-and-paste give in viewers built on poppler, mupdf and pdf.js.
#pragma once

#include <string>
#include <vector>

enum class TextReader { poppler, mupdf, pdfjs };

struct ReaderText {
    TextReader reader;
    const char* name;      // for failure messages
    bool read;             // the reader ran without an error or a warning
    std::string text;      // every page's text in UTF-8
    std::string messages;  // what it said when it did not read cleanly
};

// pdftotext, mutool's text device and pdf.js on `pdf_path`, in that order.
std::vector<ReaderText> texts_of_three_readers(const std::string& pdf_path);
