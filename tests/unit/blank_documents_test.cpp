// Whole documents of blank pages, as every program's skeleton writes them,
// read back by qpdf, poppler and mupdf.
#include <gtest/gtest.h>

#include <string>

#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "photo/icc.h"
#include "tests/support/files.h"
#include "tests/support/pdf_check.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& s) { return plat::utf8_to_utf16(s); }

struct Written {
    int result;
    std::string pdf;
};

Written write_document(const std::string& path, const std::vector<std::u16string>& names, const unsigned char* profile,
                       int fonts, const char16_t* subject = nullptr) {
    std::vector<PageEntry> pages(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        pages[i] = PageEntry{};
        pages[i].width = 200 + 10.0 * static_cast<double>(i);
        pages[i].height = 300.126;
        names[i].copy(pages[i].name, names[i].size());
    }
    std::u16string out = wide(path);
    PdfDocumentSpec spec;
    spec.output_path = out.c_str();
    spec.title = u"Blank (pages)";
    spec.subject = subject;
    spec.profile = profile;
    spec.font_flags = fonts;
    spec.page_count = static_cast<int>(pages.size());
    spec.pages = pages.data();
    int ok = pdf_begin_document(&spec);
    for (std::size_t i = 0; ok && i < pages.size(); ++i) pdf_write_stream_object("<< /Length %ld >>", "", 0);
    if (ok) pdf_write_trailing_fonts();
    return {ok ? pdf_end_document() : 0, read_file(path)};
}

class BlankDocuments : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "blank.pdf";
};

TEST_F(BlankDocuments, EachProfileKindBecomesTheDefaultColourSpace) {
    struct Case {
        const char* file;
        const char* entry;
        const char* stream;
    } cases[] = {{"sGray.icc", "/DefaultGray [ /ICCBased 4 0 R ]", "<< /N 1 /Length "},
                 {"sRGB.icc", "/DefaultRGB [ /ICCBased 4 0 R ]", "<< /N 3 /Length "},
                 {"sCMYK.icc", "/DefaultCMYK [ /ICCBased 4 0 R ]", "<< /N 4 /Length "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        IccProfile profile = icc_load_file(wide(std::string(SUITE_SOURCE_DIR) + "/data/" + c.file).c_str());
        ASSERT_NE(profile, nullptr);
        const char16_t* description = icc_description(profile);
        ASSERT_NE(description, nullptr);
        // A document of one photo under another title is combine's: each case writes its own.
        const std::string path = dir / (std::string(c.file) + ".pdf");
        Written w = write_document(path, {u"one.jpg"}, profile, 0, description);
        ASSERT_EQ(w.result, 1);
        EXPECT_NE(w.pdf.find(c.entry), std::string::npos);
        const std::string stream = std::string(c.stream) + std::to_string(icc_size(profile)) + " >>\rstream\r\n";
        const std::size_t at = w.pdf.find(stream);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(w.pdf.compare(at + stream.size(), icc_size(profile),
                                std::string(reinterpret_cast<const char*>(profile), icc_size(profile))),
                  0)
            << "the profile is embedded byte for byte";
        EXPECT_EQ(pdfinfo_field(path, "Subject"), plat::utf16_to_utf8(description));
        EXPECT_TRUE(PassesIndependentReaders(path));
        icc_free(profile);
    }
}

TEST_F(BlankDocuments, FontCombinationsDeclareTheirResources) {
    struct Case {
        int fonts;
        const char* resources;
        int tree;
    } cases[] = {{FONT_HELVETICA, "/Font << /F0 3 0 R >>", 4},
                 {FONT_GOTHIC, "/Font << /F0 3 0 R >>", 6},
                 {FONT_HELVETICA | FONT_GOTHIC, "/Font << /F0 3 0 R /F1 4 0 R >>", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fonts);
        Written w = write_document(path, {u"a", u"b"}, nullptr, c.fonts);
        ASSERT_EQ(w.result, 1);
        EXPECT_NE(w.pdf.find(c.resources), std::string::npos);
        EXPECT_NE(w.pdf.find("/Pages " + std::to_string(c.tree) + " 0 R"), std::string::npos);
        EXPECT_EQ(w.pdf.find("/ColorSpace"), std::string::npos);
        EXPECT_NE(w.pdf.find("/XObject << >>"), std::string::npos) << "an empty dictionary without images";
        EXPECT_EQ(count_occurrences(w.pdf, "/BaseFont /MSUIGothic"), (c.fonts & FONT_GOTHIC) ? 2u : 0u);
        EXPECT_TRUE(PassesIndependentReaders(path));
    }
}

TEST_F(BlankDocuments, PageLabelsReadBackAsTheNames) {
    const std::vector<std::u16string> names = {u"(1).jpg", u"\x5199\x771F\x30BD.jpg", u"back\\slash)(.jpg",
                                               u"caf\x00E9 na\x00EFve.jpeg", u"\xD83D\xDCF7.jpg", u""};
    Written w = write_document(path, names, nullptr, FONT_HELVETICA | FONT_GOTHIC);
    ASSERT_EQ(w.result, 1);
    std::vector<std::string> expected;
    for (const std::u16string& n : names) expected.push_back(plat::utf16_to_utf8(n));
    EXPECT_EQ(qpdf_page_labels(path), expected);
    EXPECT_EQ(pdfinfo_field(path, "Title"), "Blank (pages)");
    EXPECT_EQ(pdfinfo_field(path, "Pages"), "6");
    EXPECT_NE(w.pdf.find("/MediaBox [ 0 0 210.00 300.13 ]"), std::string::npos);
    EXPECT_TRUE(PassesIndependentReaders(path));
}

TEST_F(BlankDocuments, ProfileOfAnotherColourSpaceIsLeftOut) {
    std::string lab = read_file(std::string(SUITE_SOURCE_DIR) + "/data/sRGB.icc");
    lab.replace(16, 4, "Lab ");
    write_file(dir / "lab.icc", lab);
    IccProfile profile = icc_load_file(wide(dir / "lab.icc").c_str());
    ASSERT_NE(profile, nullptr);
    Written w = write_document(path, {u"x"}, profile, 0);
    icc_free(profile);
    ASSERT_EQ(w.result, 1);
    EXPECT_EQ(w.pdf.find("/ColorSpace"), std::string::npos);
    EXPECT_EQ(w.pdf.find("/ICCBased"), std::string::npos);
    EXPECT_NE(w.pdf.find("4 0 obj\r<<\r/Type /Page\r"), std::string::npos) << "no number is planned for it";
    EXPECT_TRUE(PassesIndependentReaders(path));
}

TEST_F(BlankDocuments, SourceFileCreationTimeBecomesTheCreationDate) {
    write_file(dir / "source.jpg", "x");
    std::u16string source = wide(dir / "source.jpg");
    std::u16string out = wide(path);
    PageEntry page{};
    page.width = page.height = 10;
    PdfDocumentSpec spec;
    spec.source_path = source.c_str();
    spec.output_path = out.c_str();
    spec.title = u"s";
    spec.page_count = 1;
    spec.shared_page = 1;
    spec.pages = &page;
    ASSERT_EQ(pdf_begin_document(&spec), 1);
    const bool has_birth_time = spec.creation_time != nullptr;
    pdf_write_stream_object("<< /Length %ld >>", "", 0);
    ASSERT_EQ(pdf_end_document(), 1);
    std::string pdf = read_file(path);
    const std::size_t created = pdf.find("/CreationDate (D:");
    ASSERT_NE(created, std::string::npos);
    if (has_birth_time) {
        const plat::LocalTime& t = *spec.creation_time;
        char expected[16];
        std::snprintf(expected, sizeof expected, "%04d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
        EXPECT_EQ(pdf.substr(created + 17, 12), expected);
    }
    // A source that cannot be opened: the creation date is the time of writing.
    std::u16string missing = wide(dir / "missing.jpg");
    spec.source_path = missing.c_str();
    ASSERT_EQ(pdf_begin_document(&spec), 1);
    EXPECT_EQ(spec.creation_time, nullptr);
    pdf_write_stream_object("<< /Length %ld >>", "", 0);
    ASSERT_EQ(pdf_end_document(), 1);
    pdf = read_file(path);
    const std::size_t mod = pdf.find("/ModDate (");
    EXPECT_EQ(pdf.substr(pdf.find("/CreationDate (") + 15, 23), pdf.substr(mod + 10, 23));
}

}  // namespace
