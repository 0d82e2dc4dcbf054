/*
 * Wraps the pdf.js node script: each call puts node, the script and the installed modules in front
 * of its own arguments. Rendering writes a PPM into a scratch folder and reads it with read_ppm;
 * text extraction splits standard output into pages. Messages always come from standard error
 * only.
 */
#include "pdfjs.h"

#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace {

// node, the script and the modules the build installed (see tests/CMakeLists.txt).
RunResult run_pdfjs(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {SUITE_NODE, SUITE_PDFJS_SCRIPT, SUITE_PDFJS_MODULES};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv);
}

}  // namespace

Raster pdfjs_render_page(const std::string& pdf_path, int page, int dpi, std::string* messages) {
    TempDir scratch;
    const std::string out = scratch / "page.ppm";
    const RunResult r = run_pdfjs({"render", pdf_path, std::to_string(page), std::to_string(dpi), out});
    if (messages) *messages = r.err;
    return r.exit_code == 0 ? read_ppm(read_file(out)) : Raster{};
}

std::vector<std::string> pdfjs_page_texts(const std::string& pdf_path, std::string* messages) {
    const RunResult r = run_pdfjs({"text", pdf_path});
    if (messages) *messages = r.err;
    std::vector<std::string> pages;
    if (r.exit_code != 0) return pages;
    // Each page's text ends with a form feed.
    std::size_t begin = 0;
    // Text after the last form feed is dropped, so output with no form feed yields no pages;
    // "a\fb\f" gives "a" and "b".
    for (std::size_t end = r.out.find('\f'); end != std::string::npos; end = r.out.find('\f', begin)) {
        pages.push_back(r.out.substr(begin, end - begin));
        begin = end + 1;
    }
    return pages;
}

::testing::AssertionResult PassesPdfjs(const std::string& pdf_path) {
    const RunResult r = run_pdfjs({"check", pdf_path});
    // Any text on standard error counts as a warning and fails the check, even when pdf.js exits
    // 0.
    if (r.exit_code != 0 || !r.err.empty())
        return ::testing::AssertionFailure() << "pdf.js (" << SUITE_NODE << " " << SUITE_PDFJS_SCRIPT << " check "
                                             << pdf_path << ") exited " << r.exit_code << ":\n"
                                             << r.err << r.out;
    return ::testing::AssertionSuccess();
}
