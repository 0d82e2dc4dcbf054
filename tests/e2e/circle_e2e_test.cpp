// circle run as a program: data files in, pie chart PDFs out, failures reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/pdf_check.h"
#include "tests/support/pdf_objects.h"
#include "tests/support/pdfjs.h"
#include "tests/support/reader_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kSales = "Sales\r\nNorth\r\n60\r\nSouth\r\n40\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";

RunResult run_circle(const std::vector<std::string>& files, const std::string& cwd = "") {
    std::vector<std::string> argv = {suite_program("circle")};
    argv.insert(argv.end(), files.begin(), files.end());
    return run_command(argv, cwd);
}

// A pixel of the page rendered at 72 dpi, at a point given in PDF coordinates.
struct Rgb {
    int r, g, b;
};
Rgb pixel_at(const Raster& raster, double x, double y) {
    const int px = static_cast<int>(x);
    const int py = raster.height - 1 - static_cast<int>(y);
    return {raster.at(px, py, 0), raster.at(px, py, 1), raster.at(px, py, 2)};
}
bool near(const Rgb& got, int r, int g, int b) {
    return std::abs(got.r - r) <= 8 && std::abs(got.g - g) <= 8 && std::abs(got.b - b) <= 8;
}

TEST(CircleProgramTest, SalesChartIsWrittenBesideItsDataFile) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "sales.txt", kSales));
    const RunResult run = run_circle({dir / "sales.txt"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = dir / "sales.pdf";
    ASSERT_TRUE(file_exists(path)) << "no sales.pdf beside sales.txt";
    EXPECT_TRUE(PassesIndependentReaders(path));

    EXPECT_EQ(pdfinfo_field(path, "Title"), "sales.txt");
    EXPECT_EQ(pdfinfo_field(path, "Pages"), "1");
    EXPECT_EQ(pdfinfo_field(path, "Page size"), "300.47 x 425.2 pts");
    EXPECT_EQ(qpdf_page_labels(path), std::vector<std::string>{"sales.txt"});

    const std::string pdf = read_file(path);
    EXPECT_EQ(pdf_trailer_size(pdf), 10);
    const char* kinds[] = {"/Type /Catalog", "/Title", "/BaseFont /Helvetica", "/Subtype /Type0",
                           "/Subtype /CIDFontType2", "/Type /FontDescriptor", "/Type /Pages", "/Type /Page\r",
                           "/Length"};
    for (int n = 1; n <= 9; ++n)
        EXPECT_NE(pdf_object_text(pdf, n).find(kinds[n - 1]), std::string::npos) << "object " << n << " is not "
                                                                                  << kinds[n - 1];
    EXPECT_NE(pdf_object_text(pdf, 7).find("/Font << /F0 3 0 R /F1 4 0 R >>"), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 8).find("/MediaBox [ 0 0 300.47 425.20 ]"), std::string::npos);
    EXPECT_EQ(pdf_stream_data(pdf_object_text(pdf, 9)),
              "0.2 G\r"
              "1.00 1.00 0.50 rg 150.24 182.60 m\r"
              "91.46 101.70 l 135.84 69.45 198.89 79.44 231.14 123.82 c\r"
              "231.14 123.82 l 263.38 168.20 253.40 231.26 209.01 263.50 c\r"
              "209.01 263.50 l 191.26 276.40 172.18 282.60 150.24 282.60 c\r"
              "b\r"
              "1.00 0.50 1.00 rg 150.24 182.60 m\r"
              "150.24 282.60 l 95.38 282.60 50.24 237.46 50.24 182.60 c\r"
              "50.24 182.60 l 50.24 149.68 64.83 121.04 91.46 101.70 c\r"
              "b\r"
              "BT /F0 16 Tf 0 g 203.30 156.06 Td (60) Tj ET\r"
              "BT /F0 16 Tf 0 g 244.47 140.61 Td (North) Tj ET\r"
              "BT /F0 16 Tf 0 g 89.17 193.14 Td (40) Tj ET\r"
              "BT /F0 16 Tf 0 g 16.00 208.59 Td (South) Tj ET\r"
              "BT /F0 20 Tf 125.24 332.60 Td (Sales) Tj ET\r");
}

TEST(CircleProgramTest, ChartRendersAsAPieWithItsTexts) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "votes.txt", "Votes\nYes\n50\nNo\n30\nUndecided\n20\n"));
    run_circle({dir / "votes.txt"});
    const std::string path = dir / "votes.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));

    for (bool mutool : {false, true}) {
        const Raster page = render_page(path, 1, 72, mutool);
        ASSERT_GT(page.width, 0) << (mutool ? "mutool" : "pdftoppm") << " did not render";
        const char* who = mutool ? "mutool" : "pdftoppm";
        const double cx = 150.24, cy = 182.60;
        // Inside each slice, half way out: Yes on the right, No lower left, Undecided upper left.
        EXPECT_TRUE(near(pixel_at(page, cx + 40, cy + 20), 255, 255, 128)) << who << ": Yes is not light yellow";
        EXPECT_TRUE(near(pixel_at(page, cx - 20, cy - 45), 255, 128, 255)) << who << ": No is not light magenta";
        EXPECT_TRUE(near(pixel_at(page, cx - 20, cy + 60), 255, 128, 128)) << who << ": Undecided is not light red";
        EXPECT_TRUE(near(pixel_at(page, cx + 105, cy + 60), 255, 255, 255)) << who << ": outside the pie is not white";
        int darkest = 255;
        for (double y = cy + 98; y <= cy + 102; y += 1) darkest = std::min(darkest, pixel_at(page, cx - 10, y).r);
        EXPECT_LT(darkest, 160) << who << ": no grey outline at the top of the pie";
    }
    const RunResult text = run_command({"pdftotext", "-layout", path, "-"});
    for (const char* word : {"Votes", "Yes", "No", "Undecided", "50", "30", "20"})
        EXPECT_NE(text.out.find(word), std::string::npos) << word << " is not on the page:\n" << text.out;
}

TEST(CircleProgramTest, JapaneseTextIsShownWithTheJapaneseFont) {
    TempDir dir;
    // Title "円グラフ", labels "日本" and "Other" in Shift-JIS.
    ASSERT_TRUE(write_file(dir / "jp.txt", "\x89\x7E\x83\x4F\x83\x89\x83\x74\n\x93\xFA\x96\x7B\n70\nOther\n30\n"));
    const RunResult run = run_circle({dir / "jp.txt"});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = dir / "jp.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    const std::string content = pdf_stream_data(pdf_object_text(read_file(path), 9));
    EXPECT_NE(content.find("BT /F1 16 Tf 0 g "), std::string::npos) << content;
    EXPECT_NE(content.find("(\x93\xFA\x96\x7B) Tj"), std::string::npos) << content;
    EXPECT_NE(content.find("BT /F1 20 Tf 110.24 332.60 Td (\x89\x7E\x83\x4F\x83\x89\x83\x74) Tj ET"), std::string::npos)
        << content;
    EXPECT_NE(content.find("BT /F0 16 Tf 0 g "), std::string::npos) << "Other stays in Helvetica";
}

TEST(CircleProgramTest, Utf8AndUtf16DataFilesGiveTheSameChartAsShiftJis) {
    // Title "円グラフ", labels "日本" and "Other", in each encoding.
    const std::string shift_jis = "\x89\x7E\x83\x4F\x83\x89\x83\x74\n\x93\xFA\x96\x7B\n70\nOther\n30\n";
    const std::string utf8 = "\xE5\x86\x86\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\x95\n\xE6\x97\xA5\xE6\x9C\xAC\n70\nOther\n30\n";
    struct Case {
        const char* folder;
        std::string bytes;
    } cases[] = {
        {"shift_jis", shift_jis},
        {"utf8", utf8},
        {"utf8_with_mark", "\xEF\xBB\xBF" + utf8},
        {"utf8_with_mark_and_crlf", "\xEF\xBB\xBF\xE5\x86\x86\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\x95\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n70\r\nOther\r\n30\r\n"},
        // What Notepad writes as "Unicode" and "Unicode big endian".
        {"utf16le", utf16_with_mark(plat::utf8_to_utf16(utf8), false)},
        {"utf16be", utf16_with_mark(plat::utf8_to_utf16(utf8), true)},
        {"utf16le_crlf", utf16_with_mark(u"\x5186\x30B0\x30E9\x30D5\r\n\x65E5\x672C\r\n70\r\nOther\r\n30\r\n", false)},
    };
    TempDir dir;
    std::string reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The same file name everywhere, since it is the document's title.
        std::filesystem::create_directory(dir / c.folder);
        const std::string data = dir / (std::string(c.folder) + "/chart.txt");
        ASSERT_TRUE(write_file(data, c.bytes));
        const RunResult run = run_circle({data});
        EXPECT_EQ(0, run.exit_code) << run.err;
        const std::string pdf = dir / (std::string(c.folder) + "/chart.pdf");
        ASSERT_TRUE(PassesIndependentReaders(pdf));
        const std::string document = without_dates(read_file(pdf));
        if (reference.empty()) {
            reference = document;
            ASSERT_NE(document.find("(\x93\xFA\x96\x7B) Tj"), std::string::npos) << "the label in CP932 on the page";
        } else {
            EXPECT_TRUE(document == reference) << "the chart differs from the Shift-JIS file's";
        }
    }
}

TEST(CircleProgramTest, NamesOfChartAndTitleComeFromTheDataFile) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "chart", kSales));
    ASSERT_TRUE(write_file(dir / "two.dots.csv", kSales));
    const RunResult run = run_circle({"chart", "two.dots.csv"}, dir.path());
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    ASSERT_TRUE(file_exists(dir / "chart.pdf"));
    ASSERT_TRUE(file_exists(dir / "two.dots.pdf"));
    EXPECT_EQ(pdfinfo_field(dir / "chart.pdf", "Title"), "chart");
    EXPECT_EQ(pdfinfo_field(dir / "two.dots.pdf", "Title"), "two.dots.csv");
    EXPECT_TRUE(PassesIndependentReaders(dir / "two.dots.pdf"));
}

TEST(CircleProgramTest, FilesThatCannotBeReadAreReportedAndTheRunGoesOn) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "sales.txt", kSales));
    ASSERT_TRUE(write_file(dir / "data.pdf", kSales));
    ASSERT_TRUE(write_file(dir / "DATA.PDF", kSales));
    std::filesystem::create_directory(dir / "folder");
    const RunResult run =
        run_circle({dir / "missing.txt", dir / "folder", dir / "data.pdf", dir / "DATA.PDF", dir / "sales.txt"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(error_lines(run), (std::vector<std::string>{
                                    "Circle Error: " + dir / "missing.txt: does not exist",
                                    "Circle Error: " + dir / "folder: cannot be read (no rights, or in use)",
                                    "Circle Error: " + dir / "data.pdf: not a chart's data",
                                    "Circle Error: " + dir / "DATA.PDF: not a chart's data",
                                }));
    EXPECT_FALSE(file_exists(dir / "missing.pdf"));
    EXPECT_FALSE(file_exists(dir / "folder.pdf"));
    EXPECT_EQ(read_file(dir / "data.pdf"), kSales) << "a data file named .pdf must not be replaced by its chart";
    EXPECT_EQ(read_file(dir / "DATA.PDF"), kSales);
    EXPECT_TRUE(file_exists(dir / "sales.pdf")) << "the argument after the failures is still charted";
}

// A photo, a document or a program named to circle is no chart's data: each is
// reported, nothing is written, and the document beside it stays as it was.
TEST(CircleProgramTest, FilesThatAreNotTextAreReportedAndNothingIsWritten) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "sales.txt", kSales));
    ASSERT_EQ(run_circle({dir / "sales.txt"}).exit_code, 0);
    const std::string document = read_file(dir / "sales.pdf");
    ASSERT_FALSE(document.empty());
    // Each input with a document of its output's name beside it.
    std::filesystem::copy_file(std::string(SUITE_SOURCE_DIR) + "/samples/colour.jpg", dir / "colour.jpg");
    std::filesystem::copy_file(dir / "sales.pdf", dir / "report.dat");
    std::filesystem::copy_file("/bin/ls", dir / "ls");
    ASSERT_TRUE(write_file(dir / "nul.txt", std::string("Sales\0North\n60\n", 16)));
    for (const char* pdf : {"colour.pdf", "report.pdf", "ls.pdf", "nul.pdf"}) ASSERT_TRUE(write_file(dir / pdf, document));
    const std::vector<std::string> before = list_folder(dir.path());

    const RunResult run = run_circle({dir / "colour.jpg", dir / "report.dat", dir / "ls", dir / "nul.txt", dir / "sales.txt"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(error_lines(run), (std::vector<std::string>{
                                    "Circle Error: " + dir / "colour.jpg: not a chart's data",
                                    "Circle Error: " + dir / "report.dat: not a chart's data",
                                    "Circle Error: " + dir / "ls: not a chart's data",
                                    "Circle Error: " + dir / "nul.txt: not a chart's data",
                                }));
    EXPECT_EQ(list_folder(dir.path()), before) << "no file came or went";
    for (const char* pdf : {"colour.pdf", "report.pdf", "ls.pdf", "nul.pdf"})
        EXPECT_TRUE(read_file(dir / pdf) == document) << pdf << " was written over";
    EXPECT_TRUE(PassesIndependentReaders(dir / "sales.pdf")) << "the text file after them is still charted";
}

// Sequences CP932 lacks show as Windows shows them, ・ (81 45), in the Japanese font.
TEST(CircleProgramTest, ShiftJisSequencesTheCodePageLacksShowAsTheDefaultCharacter) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir / "bad.txt", "\x94\x84\x85\x40\nA\xEB\x40" "B\n60\nx\x81\n40\n"));
    const RunResult run = run_circle({dir / "bad.txt"});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = dir / "bad.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    const std::string content = pdf_stream_data(pdf_object_text(read_file(path), 9));
    EXPECT_NE(content.find("(\x94\x84\x81\x45) Tj"), std::string::npos) << content;
    // ASCII runs in Japanese text are set in Helvetica.
    EXPECT_NE(content.find("(A) Tj /F1 16 Tf (\x81\x45) Tj /F0 16 Tf (B) Tj"), std::string::npos) << content;
    EXPECT_NE(content.find("(x) Tj /F1 16 Tf (\x81\x45) Tj ET"), std::string::npos) << content;
    EXPECT_NE(content.find("BT /F1 20 Tf "), std::string::npos) << "the title in the Japanese font: " << content;
}

TEST(CircleProgramTest, AnyTextGivesAValidChart) {
    TempDir dir;
    // Random text: any byte but the control characters a text file never holds.
    std::string random_bytes(4096, '\0');
    std::mt19937 random(3);
    const std::string line_ends = "\t\n\f\r";
    for (char& b : random_bytes) {
        const auto byte = static_cast<unsigned char>(random());
        b = byte >= 0x20 ? static_cast<char>(byte) : line_ends[byte % line_ends.size()];
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.txt", ""},
        {"random.txt", random_bytes},
        {"huge.txt", "Huge\nAll\n99999999\n"},
        {"largest.txt", "Max\nA\n2147483647\nB\n2147483647\nC\n99999999999\n"},
        {"negative.txt", "Neg\nA\n-5\nB\n50\n"},
        {"long.txt", std::string(600, 'x')},
        {"overlap.txt", "Over\nA\n80\nB\n70\nC\n60\n"},
        {"eight.txt", "Eight\n1\n12\n2\n12\n3\n12\n4\n12\n5\n12\n6\n12\n7\n12\n8\n16\n"},
    };
    std::vector<std::string> args;
    for (const Case& c : cases) {
        ASSERT_TRUE(write_file(dir / c.name, c.bytes));
        args.push_back(dir / c.name);
    }
    const RunResult run = run_circle(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    for (const Case& c : cases) {
        std::string base = c.name;
        base = base.substr(0, base.rfind('.'));
        const std::string pdf = dir / (base + ".pdf");
        ASSERT_TRUE(file_exists(pdf)) << c.name;
        EXPECT_TRUE(PassesIndependentReaders(pdf)) << c.name;
        EXPECT_LT(read_file(pdf).size(), 8000u) << c.name << ": the chart grew with its values";
    }
    const std::string huge = pdf_stream_data(pdf_object_text(read_file(dir / "huge.pdf"), 9));
    EXPECT_NE(huge.find("Td (99999999) Tj"), std::string::npos) << huge;
    const Raster page = render_page(dir / "huge.pdf", 1, 72);
    ASSERT_GT(page.width, 0);
    // Between the slice's edges (near twelve o'clock) and clear of its value text.
    for (double angle = 22.5; angle < 360; angle += 45) {
        const double a = angle * 3.14159265358979 / 180;
        EXPECT_TRUE(near(pixel_at(page, 150.24 + 90 * std::cos(a), 182.60 + 90 * std::sin(a)), 255, 255, 128))
            << "the disc of a value past a full turn is not filled at " << angle << " degrees";
    }
}

}  // namespace

// Labels and title copy as they read: in Japanese text the ASCII runs are set
// in Helvetica, so poppler too gives `_` back exactly; the Japanese font's codes
// come back through its encoding's own mapping. A wave dash typed on Linux is
// shown as the code page's ～ (0x8160), which readers give back differently.
// Latin-1 beyond ASCII in a Latin label goes through the code page, which
// lacks it: circle's Helvetica shows é as '?'.
TEST(CircleProgramTest, ReadersExtractEachLabelAsItIsShown) {
    TempDir dir;
    const std::string title = utf8(u"2026年_売上");
    const std::vector<std::string> plain = {title, "IMG_0001.jpg", utf8(u"写真_01.jpg"), "caf? cr?me.jpg"};
    ASSERT_TRUE(write_file(dir / "chart.txt", title + "\nIMG_0001.jpg\n30\n" + utf8(u"写真_01.jpg") + "\n30\n" +
                                                   utf8(u"café crème.jpg") + "\n20\n" + utf8(u"東京\u301C大阪.jpg") +
                                                   "\n20\n"));
    const RunResult run = run_circle({dir / "chart.txt"});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = dir / "chart.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    EXPECT_TRUE(PassesPdfjs(path));
    const std::string pdf = read_file(path);
    // The Japanese font declares its proportional Latin widths and names no other object.
    EXPECT_NE(pdf_object_text(pdf, 5).find("/W [ 1 ["), std::string::npos) << pdf_object_text(pdf, 5);
    EXPECT_EQ(pdf_object_text(pdf, 4).find("/ToUnicode"), std::string::npos) << pdf_object_text(pdf, 4);
    EXPECT_EQ(pdf_trailer_size(pdf), 10);
    for (const ReaderText& r : texts_of_three_readers(path)) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(r.read) << r.messages;
        for (const std::string& text : plain)
            EXPECT_NE(r.text.find(text), std::string::npos) << "no " << text << " in:\n" << r.text;
        // poppler maps 90msp-RKSJ-H's 0x8160 to U+301C, mupdf and pdf.js to U+FF5E.
        const std::string shown = utf8(r.reader == TextReader::poppler ? u"東京\u301C大阪.jpg" : u"東京\uFF5E大阪.jpg");
        EXPECT_NE(r.text.find(shown), std::string::npos) << "no " << shown << " in:\n" << r.text;
    }
}
