// Checks a PDF with readers we did not write: qpdf, poppler and mupdf.
#pragma once

#include <gtest/gtest.h>

#include <string>

// qpdf --check without errors or warnings, pdfinfo and pdfimages -list without
// complaint, and mutool drawing every page without a warning. Debian's mupdf is
// built without colour management, so mutool runs with -N (it would only warn).
::testing::AssertionResult PassesIndependentReaders(const std::string& pdf_path);

// The same for documents whose images live in files beside them (index's
// contact sheets), which poppler and mupdf cannot resolve: their one known
// complaint per external image is tolerated, nothing else.
::testing::AssertionResult PassesIndependentReadersWithExternalImages(const std::string& pdf_path);

std::string pdfinfo(const std::string& pdf_path);          // its standard output
std::string pdfimages_list(const std::string& pdf_path);   // its standard output
std::string qpdf_json(const std::string& pdf_path);        // qpdf --json output
// The value of one pdfinfo field ("Title", "Page size", ...), trimmed.
std::string pdfinfo_field(const std::string& pdf_path, const std::string& field);
// The page labels as qpdf reads them, in page order (UTF-8).
std::vector<std::string> qpdf_page_labels(const std::string& pdf_path);
// The file each link annotation opens, as qpdf reads it, in object order: /F as
// the very bytes it holds and /UF in UTF-8, empty when the link has none.
struct LinkedFile {
    std::string f;
    std::string uf;
};
std::vector<LinkedFile> qpdf_link_files(const std::string& pdf_path);
// The bytes of the string that mutool finds at `object_path` (an object number
// and the keys down to the string: "17/A/F/UF"); empty when it finds none.
std::string mutool_string(const std::string& pdf_path, const std::string& object_path);
// Renders page `page` (1-based) at `dpi` with pdftoppm into a PPM and returns it
// as width, height and RGB bytes; width 0 when rendering failed.
struct Raster {
    int width = 0;
    int height = 0;
    std::string rgb;
    unsigned char at(int x, int y, int channel) const {
        return static_cast<unsigned char>(rgb[(static_cast<std::size_t>(y) * width + x) * 3 + channel]);
    }
};
Raster render_page(const std::string& pdf_path, int page, int dpi, bool with_mutool = false);
// The same drawn by Ghostscript (with -dSAFER); `messages` (when given) receives
// everything it printed.
Raster render_page_with_ghostscript(const std::string& pdf_path, int page, int dpi, std::string* messages = nullptr);
// A binary PPM (P6, 8 bits) as a raster; width 0 when it is none.
Raster read_ppm(const std::string& ppm);
