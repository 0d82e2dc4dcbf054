/*
 * Runs pdftotext and mutool as programs and pdf.js through pdfjs_page_texts on one PDF. A reader
 * counts as having read only when it succeeded and said nothing.
 */
#include "reader_text.h"

#include "pdfjs.h"
#include "run_program.h"

std::vector<ReaderText> texts_of_three_readers(const std::string& pdf_path) {
    std::vector<ReaderText> texts;
    const RunResult poppler = run_command({"pdftotext", pdf_path, "-"});
    texts.push_back({TextReader::poppler, "pdftotext", poppler.exit_code == 0 && poppler.err.empty(), poppler.out,
                     poppler.err});
    // -N: Debian's mupdf manages no colour and would say so.
    const RunResult mupdf = run_command({"mutool", "draw", "-q", "-N", "-F", "txt", "-o", "-", pdf_path});
    texts.push_back({TextReader::mupdf, "mutool", mupdf.exit_code == 0 && mupdf.err.empty(), mupdf.out, mupdf.err});
    std::string messages;
    std::string all;
    const std::vector<std::string> pages = pdfjs_page_texts(pdf_path, &messages);
    for (const std::string& page : pages) all += page + "\n";
    // pdf.js gives one string per page, each followed by a line feed here; no pages at all counts
    // as not read even without messages.
    texts.push_back({TextReader::pdfjs, "pdf.js", !pages.empty() && messages.empty(), all, messages});
    return texts;
}
