// The independent readers on documents whose images live in files beside them
// (image streams with /F, /FFilter and no data), as index writes them.
//
// Neither poppler nor mupdf resolves such external streams. Poppler takes /F in
// a stream dictionary for the short name of /Filter and reports "Bad 'Filter'
// attribute in stream" for each such image; mupdf draws the empty stream and
// warns "padding truncated image" (folding repeats into "... repeated N
// times..."). Exactly those lines are tolerated, poppler's at most once per
// external image; every other complaint fails as in PassesIndependentReaders.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace external_images_detail {

inline bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

inline bool starts_with(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The nonempty lines of `text` that `known` does not accept, and how many it did.
template <typename Known>
std::string unknown_lines(const std::string& text, Known known, std::size_t* accepted) {
    std::istringstream in(text);
    std::string unknown;
    *accepted = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (known(line))
            ++*accepted;
        else
            unknown += line + "\n";
    }
    return unknown;
}

}  // namespace external_images_detail

inline ::testing::AssertionResult PassesIndependentReadersWithExternalImages(const std::string& pdf_path) {
    using namespace external_images_detail;
    const std::size_t external_images = count_occurrences(read_file(pdf_path), "/FFilter ");
    RunResult qpdf = run_command({"qpdf", "--check", pdf_path});
    if (qpdf.exit_code != 0 || qpdf.out.find("No syntax or stream encoding errors found") == std::string::npos ||
        (qpdf.out + qpdf.err).find("WARNING") != std::string::npos)
        return ::testing::AssertionFailure() << "qpdf --check " << pdf_path << " exited " << qpdf.exit_code << ":\n"
                                             << qpdf.out << qpdf.err;
    RunResult info = run_command({"pdfinfo", pdf_path});
    if (info.exit_code != 0 || !info.err.empty())
        return ::testing::AssertionFailure() << "pdfinfo " << pdf_path << " exited " << info.exit_code << ":\n"
                                             << info.err;
    std::size_t accepted = 0;
    RunResult images = run_command({"pdfimages", "-list", pdf_path});
    const std::string poppler = unknown_lines(
        images.err,
        [](const std::string& line) {
            return starts_with(line, "Syntax Error (") && ends_with(line, "): Bad 'Filter' attribute in stream");
        },
        &accepted);
    if (images.exit_code != 0 || !poppler.empty() || accepted > external_images)
        return ::testing::AssertionFailure() << "pdfimages -list " << pdf_path << " exited " << images.exit_code
                                             << " (" << external_images << " external images):\n" << images.err;
    TempDir scratch;
    RunResult draw = run_command({"mutool", "draw", "-q", "-N", "-r", "18", "-o", scratch / "page%d.png", pdf_path});
    const std::string mupdf = unknown_lines(
        draw.out + draw.err,
        [](const std::string& line) {
            return line == "warning: padding truncated image" ||
                   (starts_with(line, "warning: ... repeated ") && ends_with(line, " times..."));
        },
        &accepted);
    if (draw.exit_code != 0 || !mupdf.empty() || (accepted > 0 && external_images == 0))
        return ::testing::AssertionFailure() << "mutool draw " << pdf_path << " exited " << draw.exit_code << ":\n"
                                             << draw.out << draw.err;
    return ::testing::AssertionSuccess();
}
