/*
 * Runs outside PDF tools (qpdf, pdfinfo, pdfimages, mutool, pdftoppm, Ghostscript, and python over
 * qpdf's JSON) on a document and turns what they print into test results or plain values. The
 * reader check runs qpdf, pdfinfo, pdfimages and mutool in that order and stops at the first one
 * that fails, with unknown_lines deciding which warning lines may pass. The renderers write into a
 * scratch folder and read the page back through read_ppm, which parses the header itself. The
 * python helpers get qpdf's JSON on standard input and answer with zero-terminated fields that
 * zero_separated splits apart.
 */
#include "pdf_check.h"

#include <cctype>
#include <cstdlib>

#include <cstdio>
#include <sstream>

#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace {

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool starts_with(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Only blanks, tabs, CR and LF are stripped; an empty or all-blank text gives an empty string, and
// the npos end is then never used.
std::string trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// The nonempty lines of `text` that `tolerated` does not accept, and how many it did.
template <typename Tolerated>
std::string unknown_lines(const std::string& text, Tolerated tolerated, std::size_t* accepted) {
    std::istringstream in(text);
    std::string unknown;
    *accepted = 0;
    // Lines are split on LF only, so a CR at the end of a line stays part of it and must be
    // matched by the tolerator.
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (tolerated(line))
            ++*accepted;
        else
            unknown += line + "\n";
    }
    return unknown;
}

// Neither poppler nor mupdf resolves image streams whose data live in a file
// beside the document (/F and /FFilter, as index writes them). Poppler takes /F
// in a stream dictionary for the short name of /Filter and says "Bad 'Filter'
// attribute in stream" for each; mupdf draws the empty stream and warns
// "padding truncated image". Exactly those lines are tolerated, poppler's at
// most once per external image, and only when there are such images.
::testing::AssertionResult check_with_readers(const std::string& pdf_path, std::size_t external_images) {
    // Both standard output and standard error are searched for WARNING, and the success sentence
    // is required as well, so an exit 0 without it still fails.
    RunResult qpdf = run_command({"qpdf", "--check", pdf_path});
    // qpdf exits 0 only without errors and warnings; it also prints WARNING lines.
    if (qpdf.exit_code != 0 || qpdf.out.find("No syntax or stream encoding errors found") == std::string::npos ||
        (qpdf.out + qpdf.err).find("WARNING") != std::string::npos)
        return ::testing::AssertionFailure() << "qpdf --check " << pdf_path << " exited " << qpdf.exit_code << ":\n"
                                             << qpdf.out << qpdf.err;
    RunResult info = run_command({"pdfinfo", pdf_path});
    // Any text on standard error fails the check, even when pdfinfo exits 0.
    if (info.exit_code != 0 || !info.err.empty())
        return ::testing::AssertionFailure() << "pdfinfo " << pdf_path << " exited " << info.exit_code << ":\n"
                                             << info.err;
    // accepted is shared by both filters, but only the count from pdfimages is compared with
    // external_images.
    std::size_t accepted = 0;
    RunResult images = run_command({"pdfimages", "-list", pdf_path});
    const std::string poppler = unknown_lines(
        images.err,
        [&](const std::string& line) {
            // With no external images this accepts nothing, so every line on standard error fails
            // the check.
            return external_images > 0 && starts_with(line, "Syntax Error (") &&
                   ends_with(line, "): Bad 'Filter' attribute in stream");
        },
        &accepted);
    // The count bound allows one tolerated poppler line per external image: with 2 external
    // images, 3 Bad 'Filter' lines fail.
    if (images.exit_code != 0 || !poppler.empty() || accepted > external_images)
        return ::testing::AssertionFailure() << "pdfimages -list " << pdf_path << " exited " << images.exit_code
                                             << " (" << external_images << " external images):\n" << images.err;
    TempDir scratch;
    // Only the exit code and the messages of this drawing are used; the small resolution keeps it
    // quick.
    RunResult draw = run_command({"mutool", "draw", "-q", "-N", "-r", "18", "-o", scratch / "page%d.png", pdf_path});
    const std::string mupdf = unknown_lines(
        draw.out + draw.err,
        [&](const std::string& line) {
            // mupdf may fold repeats into a "... repeated N times..." line; that form is accepted
            // too, with no limit on N.
            return external_images > 0 && (line == "warning: padding truncated image" ||
                                           (starts_with(line, "warning: ... repeated ") && ends_with(line, " times...")));
        },
        &accepted);
    // mutool's standard output is filtered along with its errors, so anything it prints fails
    // unless tolerated.
    if (draw.exit_code != 0 || !mupdf.empty())
        return ::testing::AssertionFailure() << "mutool draw " << pdf_path << " exited " << draw.exit_code << ":\n"
                                             << draw.out << draw.err;
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult PassesIndependentReaders(const std::string& pdf_path) { return check_with_readers(pdf_path, 0); }

::testing::AssertionResult PassesIndependentReadersWithExternalImages(const std::string& pdf_path) {
    // External images are counted by occurrences of "/FFilter " in the raw file bytes.
    return check_with_readers(pdf_path, count_occurrences(read_file(pdf_path), "/FFilter "));
}

// The exit code is ignored: a failing run gives whatever pdfinfo printed, often nothing.
std::string pdfinfo(const std::string& pdf_path) { return run_command({"pdfinfo", pdf_path}).out; }

std::string pdfimages_list(const std::string& pdf_path) { return run_command({"pdfimages", "-list", pdf_path}).out; }

std::string qpdf_json(const std::string& pdf_path) { return run_command({"qpdf", "--json", pdf_path}).out; }

std::string pdfinfo_field(const std::string& pdf_path, const std::string& field) {
    std::istringstream in(pdfinfo(pdf_path));
    for (std::string line; std::getline(in, line);) {
        // A line matches only when it begins with the field name and a colon: field "Title" takes
        // "Title:   Report" and returns "Report", while "Page" does not take "Page size: ...".
        if (line.compare(0, field.size() + 1, field + ":") == 0) return trim(line.substr(field.size() + 1));
    }
    // No matching line, including a pdfinfo that printed nothing, gives an empty string.
    return std::string();
}

namespace {

// The zero-separated fields a script printed.
std::vector<std::string> zero_separated(const std::string& text) {
    std::vector<std::string> fields;
    std::string current;
    // Each zero byte ends a field, so "a\0\0b" gives "a" and "": text after the last zero byte is
    // dropped.
    for (char c : text) {
        if (c == '\0') {
            fields.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return fields;
}

// Runs a python script over qpdf's JSON of `pdf_path` (with `qpdf_options`).
std::string python_over_qpdf_json(const std::string& pdf_path, const std::vector<std::string>& qpdf_options,
                                  const char* script) {
    TempDir scratch;
    write_file(scratch / "script.py", script);
    std::vector<std::string> qpdf = {"qpdf", "--json"};
    qpdf.insert(qpdf.end(), qpdf_options.begin(), qpdf_options.end());
    qpdf.push_back(pdf_path);
    // qpdf's exit code is not checked; if it prints no JSON, json.load raises before the script
    // writes anything and the caller gets empty output.
    write_file(scratch / "qpdf.json", run_command(qpdf).out);
    return run_command({"sh", "-c", "python3 " + scratch / "script.py" + " < " + scratch / "qpdf.json"}).out;
}

}  // namespace

std::vector<LinkedFile> qpdf_link_files(const std::string& pdf_path) {
    // The script walks qpdf's objects ordered by the number in keys such as "obj:17 0 R" (other
    // keys sort as 0), keeps dictionaries whose /Subtype is /Link, and writes the bytes of /A/F/F
    // and then /A/F/UF, each followed by a zero byte. raw turns a "b:" string back from hex and
    // otherwise drops the two-character prefix and maps each character to a byte; /UF is written
    // as UTF-8, with surrogateescape keeping bytes that are not valid text.
    const char* script =
        "import json,sys\n"
        "d=json.load(sys.stdin)['qpdf'][1]\n"
        // qpdf shows a string that is no UTF-16 as PDFDocEncoding text whenever
        // that gives its bytes back: those bytes again, each one exactly.
        "doc={0x2D8:0x18,0x2C7:0x19,0x2C6:0x1A,0x2D9:0x1B,0x2DD:0x1C,0x2DB:0x1D,0x2DA:0x1E,0x2DC:0x1F,\n"
        "  0x2022:0x80,0x2020:0x81,0x2021:0x82,0x2026:0x83,0x2014:0x84,0x2013:0x85,0x192:0x86,0x2044:0x87,\n"
        "  0x2039:0x88,0x203A:0x89,0x2212:0x8A,0x2030:0x8B,0x201E:0x8C,0x201C:0x8D,0x201D:0x8E,0x2018:0x8F,\n"
        "  0x2019:0x90,0x201A:0x91,0x2122:0x92,0xFB01:0x93,0xFB02:0x94,0x141:0x95,0x152:0x96,0x160:0x97,\n"
        "  0x178:0x98,0x17D:0x99,0x131:0x9A,0x142:0x9B,0x153:0x9C,0x161:0x9D,0x17E:0x9E,0xFFFD:0x9F,0x20AC:0xA0}\n"
        "def raw(s):\n"
        "  if s.startswith('b:'): return bytes.fromhex(s[2:])\n"
        "  return bytes(doc[ord(c)] if ord(c) in doc else ord(c) for c in s[2:])\n"
        "for k in sorted(d, key=lambda k: int(k.split(':')[1].split()[0]) if k.startswith('obj:') else 0):\n"
        "  v=d[k].get('value') if isinstance(d[k],dict) else None\n"
        "  if not isinstance(v,dict) or v.get('/Subtype')!='/Link': continue\n"
        "  f=v['/A']['/F']\n"
        "  uf=f.get('/UF','u:')\n"
        "  sys.stdout.buffer.write(raw(f['/F'])+b'\\0'+uf[2:].encode('utf-8','surrogateescape')+b'\\0')\n";
    const std::vector<std::string> fields = zero_separated(python_over_qpdf_json(pdf_path, {}, script));
    std::vector<LinkedFile> links;
    // Fields pair up as /F then /UF; a lone trailing field is dropped.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) links.push_back({fields[i], fields[i + 1]});
    return links;
}

std::string mutool_string(const std::string& pdf_path, const std::string& object_path) {
    const std::string shown = trim(run_command({"mutool", "show", pdf_path, object_path}).out);
    std::string bytes;
    // A hex string such as "<4142>" gives "AB"; an odd last digit is ignored.
    if (shown.size() >= 2 && shown.front() == '<' && shown.back() == '>') {
        const std::string hex = shown.substr(1, shown.size() - 2);
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
        return bytes;
    }
    // Anything that is neither a hex nor a literal string, such as a name, number or dictionary,
    // gives an empty string.
    if (shown.size() < 2 || shown.front() != '(' || shown.back() != ')') return bytes;
    // A literal string as mutool writes one: escapes for line ends, tabs and the
    // delimiters, three octal digits for anything else it will not show raw.
    const std::string body = shown.substr(1, shown.size() - 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A backslash that is the last byte is kept as it is.
        if (body[i] != '\\' || i + 1 == body.size()) {
            bytes += body[i];
            continue;
        }
        const char c = body[++i];
        // Up to three octal digits are read: "\101" gives "A", and "\0a" gives a zero byte
        // followed by "a".
        if (c >= '0' && c <= '7') {
            int value = 0;
            for (int digits = 0; digits < 3 && i < body.size() && body[i] >= '0' && body[i] <= '7'; ++digits, ++i)
                value = value * 8 + (body[i] - '0');
            // Steps back onto the last digit, because the outer loop's ++i moves past it again.
            --i;
            bytes += static_cast<char>(value);
            continue;
        }
        switch (c) {
            case 'n': bytes += '\n'; break;
            case 'r': bytes += '\r'; break;
            case 't': bytes += '\t'; break;
            case 'b': bytes += '\b'; break;
            case 'f': bytes += '\f'; break;
            default: bytes += c; break;  // a delimiter or the backslash itself
        }
    }
    return bytes;
}

std::vector<std::string> qpdf_page_labels(const std::string& pdf_path) {
    // qpdf reads the labels; python's json module takes its JSON apart.
    const char* script =
        "import json,sys\n"
        "d=json.load(sys.stdin)\n"
        "for e in d.get('pagelabels',[]):\n"
        "  v=e['label'].get('/P','')\n"
        "  v=v[2:] if v.startswith('u:') else v\n"
        "  sys.stdout.buffer.write(v.encode('utf-8','surrogateescape')+b'\\0')\n";
    // --json-key limits qpdf's JSON to the page labels; a range without /P still yields one empty
    // field, so the result keeps one entry per labelled range.
    return zero_separated(python_over_qpdf_json(pdf_path, {"--json-key=pagelabels"}, script));
}

Raster render_page(const std::string& pdf_path, int page, int dpi, bool with_mutool) {
    Raster raster;
    TempDir scratch;
    std::string out = scratch / "page.ppm";
    std::string p = std::to_string(page);
    // pdftoppm with -singlefile turns the root "page" into page.ppm, the same file mutool writes,
    // so both branches read one path.
    RunResult r = with_mutool
                      ? run_command({"mutool", "draw", "-q", "-N", "-r", std::to_string(dpi), "-c", "rgb", "-o", out, pdf_path, p})
                      : run_command({"pdftoppm", "-r", std::to_string(dpi), "-f", p, "-l", p, "-singlefile", pdf_path,
                                     scratch / "page"});
    // A failed run returns the default Raster, whose width 0 marks failure.
    if (r.exit_code != 0) return raster;
    return read_ppm(read_file(out));
}

Raster render_page_with_ghostscript(const std::string& pdf_path, int page, int dpi, std::string* messages) {
    TempDir scratch;
    const std::string p = std::to_string(page);
    const RunResult r = run_command({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                                     "-r" + std::to_string(dpi), "-dFirstPage=" + p, "-dLastPage=" + p, "-o",
                                     scratch / "page.ppm", pdf_path});
    // The messages are filled even when gs fails, so a caller can show why.
    if (messages) *messages = r.out + r.err;
    return r.exit_code == 0 ? read_ppm(read_file(scratch / "page.ppm")) : Raster{};
}

Raster read_ppm(const std::string& ppm) {
    // The header's four fields, each possibly after "#" comment lines.
    Raster raster;
    std::size_t at = 0;
    // field skips white space and whole "#" comment lines, then takes the next run of non-space
    // bytes; at the end of the text it returns an empty string.
    auto field = [&ppm, &at]() {
        for (;;) {
            while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
            if (at < ppm.size() && ppm[at] == '#') {
                while (at < ppm.size() && ppm[at] != '\n') ++at;
                continue;
            }
            break;
        }
        const std::size_t start = at;
        while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
        return ppm.substr(start, at - start);
    };
    const std::string magic = field();
    raster.width = std::atoi(field().c_str());
    raster.height = std::atoi(field().c_str());
    const int maxval = std::atoi(field().c_str());
    // Only 8-bit P6 is accepted; a header that runs to the end of the text leaves no separator
    // byte and fails.
    if (magic != "P6" || maxval != 255 || raster.width <= 0 || raster.height <= 0 || at >= ppm.size()) return Raster{};
    // at stops on the white-space byte after maxval; skipping exactly one keeps pixel bytes that
    // happen to look like white space. For "P6 2 1 255\n" followed by six bytes, at points at the
    // "\n" and rgb gets the six bytes.
    raster.rgb = ppm.substr(at + 1);  // one white-space byte ends the header
    // Bytes beyond width*height*3 are kept; fewer than that fail.
    if (raster.rgb.size() < static_cast<std::size_t>(raster.width) * raster.height * 3) return Raster{};
    return raster;
}
