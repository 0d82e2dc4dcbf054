// The reader against documents written by the real writer core, and against
// every kind of damage: it must take its own documents apart byte for byte and
// fail, without reading outside the file, on anything else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pdfreader/reader.h"
#include "pdfreader/scan.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Converts a UTF-8 path to the UTF-16 form the reader's and writer's calls take.
std::u16string wide(const std::string& s) { return plat::utf8_to_utf16(s); }

// Noise with a per-call seed makes each photo's bytes differ, so a page given the wrong image
// shows when files are compared.
std::string photo(unsigned seed, int width = 40, int height = 30) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.seed = seed;
    options.noise = true;
    return make_jpeg(options);
}

// One image object as the document will hold it: the dictionary's text up to
// and including "/Length L", anything more that goes after it, and the data.
struct Image {
    // Ends in a carriage return, as printed between "<<\r" and "/Length".
    std::string dictionary;  // "/Type /XObject ... " without "<<" and /Length
    // Keys printed after the /Length line and before ">>", such as "/FileLength 1000\r".
    std::string after_length;
    std::string data;
};

// The dictionary always names /DeviceRGB, with 40 by 30 unless told otherwise; the data is the
// JPEG unchanged.
Image jpeg_image(const std::string& jpeg, int width = 40, int height = 30) {
    return {"/Type /XObject\r/Subtype /Image\r/Width " + std::to_string(width) + " /Height " +
                std::to_string(height) + "\r/BitsPerComponent 8\r/ColorSpace /DeviceRGB\r/Filter /DCTDecode\r",
            "", jpeg};
}

// A 1-bit image mask whose rows are `row_bytes` wide, holding `data` padded with spaces.
Image mask_image(const std::string& data, int row_bytes, const std::string& after_length) {
    std::string padded = data;
    while (padded.size() % row_bytes) padded += ' ';
    int rows = static_cast<int>(padded.size()) / row_bytes;
    return {"/Type /XObject\r/Subtype /Image\r/Width " + std::to_string(row_bytes * 8) + " /Height " +
                std::to_string(rows) + "\r/ImageMask true\r",
            after_length, padded};
}

// Writes a document through the writer core in the suite's layout: catalog with
// labels, information, page tree, pages, one content stream per page, images.
bool write_document(const std::string& path, const std::vector<std::u16string>& labels,
                    const std::vector<Image>& images) {
    // Every page is 40 by 30; a label too long for kPageNameUnits makes wide_copy fail and the
    // whole write return false.
    std::vector<PageEntry> pages(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        pages[i].width = 40;
        pages[i].height = 30;
        if (!plat::wide_copy(pages[i].name, kPageNameUnits, labels[i].c_str())) return false;
    }
    std::u16string output = wide(path);
    PdfDocumentSpec spec;
    spec.output_path = output.c_str();
    spec.title = u"test";
    spec.page_count = static_cast<int>(labels.size());
    spec.image_count = static_cast<int>(images.size());
    spec.pages = pages.data();
    if (!pdf_begin_document(&spec)) return false;
    // Content streams follow the pages in page order, before any image, which gives the object
    // plan checked in StepsFindTheWritersObjectPlan.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // A single page draws every image; otherwise page i draws image i.
        std::string content;
        for (std::size_t j = 0; j < images.size(); ++j)
            if (labels.size() == 1 || j == i) content += "q 40.00 0 0 30.00 0 0 cm /Im" + std::to_string(j) + " Do Q ";
        pdf_write_stream_object("<< /Length %ld >>", content.data(), static_cast<long>(content.size()));
    }
    // Images go through the raw object calls rather than pdf_write_jpeg_image, so the test sets
    // every key and can store damaged or non-JPEG data.
    for (const Image& image : images) {
        pdf_begin_object();
        pdf_printf("<<\r%s/Length %ld\r%s>>\rstream\r\n", image.dictionary.c_str(), static_cast<long>(image.data.size()),
                   image.after_length.c_str());
        pdf_write_bytes(image.data.data(), image.data.size());
        pdf_printf("\rendstream");
        pdf_end_object();
    }
    // pdf_end_document gives 1 only on success.
    return pdf_end_document() == 1;
}

// Returns pdf_extract_pages' result, which the tests read as the number of pages given back, or 0
// when the document fails.
int extract(const std::string& document, const std::string& folder, int restricted = 0,
            OverwriteQuestion ask = nullptr) {
    return pdf_extract_pages(wide(document).c_str(), wide(folder).c_str(), restricted, ask);
}

class PdfReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No terminal: the overwrite question is answered No without asking.
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
        // Each test gets its own empty output folder inside its temporary folder.
        out_ = dir_ / "out";
        ASSERT_TRUE(plat::dir_create(wide(out_).c_str()));
    }
    TempDir dir_;
    std::string out_;
};

// ---- Documents of the suite come apart byte for byte ---------------------------

TEST_F(PdfReaderTest, EveryPageGivesItsImageUnderItsLabel) {
    const std::vector<std::u16string> labels = {
        u"B.jpg", u"IMG(1).jpg", u"写真 (2).jpeg", u"café crème.jpg", u"back\\slash(.jpg", u"x\u0A00\u0D00\u5C0F.jpg"};
    // The last label's code units have the bytes of escapes: \n, \r and backslash.
    // A backslash is part of a Linux file name.
    const std::vector<std::u16string> expected = {u"B.jpg",           u"IMG(1).jpg",       u"写真 (2).jpeg",
                                                  u"café crème.jpg", u"back\\slash(.jpg", u"x\u0A00\u0D00\u5C0F.jpg"};
    std::vector<Image> images;
    for (unsigned i = 0; i < labels.size(); ++i) images.push_back(jpeg_image(photo(i + 1)));
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, labels, images));
    ASSERT_TRUE(PassesIndependentReaders(doc));

    EXPECT_EQ(extract(doc, out_), static_cast<int>(labels.size()));
    std::vector<std::string> want;
    for (const std::u16string& name : expected) want.push_back(utf8(name));
    // Sorted before it is compared with the folder listing.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(list_folder(out_), want);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(read_file(out_ + "/" + utf8(expected[i])) == images[i].data)
            << "page " << i << " should give back its JPEG byte for byte";
}

TEST_F(PdfReaderTest, StepsFindTheWritersObjectPlan) {
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"b.jpg", u"c.jpg"},
                               {jpeg_image(photo(1)), jpeg_image(photo(2)), jpeg_image(photo(3))}));
    ASSERT_TRUE(reader_open(wide(doc).c_str()));
    ASSERT_TRUE(reader_load_xref());
    // No profile, no fonts, 3 pages: tree 3, pages 4-6, contents 7-9, images 10-12.
    EXPECT_EQ(pdf_reader.entry_count, 13);
    int catalog = 0, pages = 0, first = 0, end = 0, first_image = 0, end_image = 0;
    ASSERT_TRUE(reader_find_root(&catalog));
    EXPECT_EQ(catalog, 1);
    ASSERT_TRUE(reader_find_pages(catalog, &pages));
    EXPECT_EQ(pages, 3);
    // Ranges are half-open: pages 4 to 6 give first 4 and end 7, and images 10 to 12 give 10 and
    // 13 below.
    ASSERT_TRUE(reader_kids_range(pages, &first, &end));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(end, 7);
    ASSERT_TRUE(reader_image_range(pages, &first_image, &end_image));
    EXPECT_EQ(first_image, 10);
    EXPECT_EQ(end_image, 13);
    PageLabel labels[4];
    // Four labels of a three-page document: the missing fourth stays empty rather than failing the
    // call.
    ASSERT_TRUE(reader_page_labels(catalog, 4, labels));
    EXPECT_EQ(std::u16string(labels[0].data()), u"a.jpg");
    EXPECT_EQ(std::u16string(labels[2].data()), u"c.jpg");
    EXPECT_EQ(labels[3][0], 0) << "there is no fourth label";
    reader_close();
    reader_close();  // closing twice is harmless
    EXPECT_FALSE(pdf_reader.file.is_open());
    EXPECT_EQ(pdf_reader.object_offsets, nullptr);
}

TEST_F(PdfReaderTest, PagesAndImagesMustMatch) {
    struct Case {
        const char* what;
        int pages;
        int images;
        int restricted;
        int expected;  // pages handled
    };
    const Case cases[] = {
        {"one page, one image", 1, 1, 0, 1},
        {"one page, two images (photo through a mask)", 1, 2, 0, 1},
        {"one page, three images (a contact sheet)", 1, 3, 0, 0},
        {"two pages, two images, restricted", 2, 2, 1, 2},
        {"three pages, three images, restricted", 3, 3, 1, 0},
        {"three pages, three images", 3, 3, 0, 3},
        {"one page, two images, restricted", 1, 2, 1, 1},
    };
    // n numbers the cases so each gets its own seeds (10 * n + j + 1), document and folder.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> labels;
        for (int i = 0; i < c.pages; ++i) labels.push_back(u"p" + wide(std::to_string(i)) + u".jpg");
        std::vector<Image> images;
        for (int j = 0; j < c.images; ++j) images.push_back(jpeg_image(photo(10 * n + j + 1)));
        std::string doc = dir_ / ("case" + std::to_string(n) + ".pdf");
        std::string folder = dir_ / ("case" + std::to_string(n++));
        ASSERT_TRUE(plat::dir_create(wide(folder).c_str()));
        ASSERT_TRUE(write_document(doc, labels, images));
        ASSERT_TRUE(PassesIndependentReaders(doc));
        EXPECT_EQ(extract(doc, folder, c.restricted), c.expected);
        if (c.expected == 0) {
            EXPECT_TRUE(list_folder(folder).empty()) << "a refused document writes nothing";
        } else if (c.pages == 1) {
            // With one page the file holds the last image the document lists.
            EXPECT_TRUE(read_file(folder + "/p0.jpg") == images.back().data) << "one page gives the last image";
        }
    }
}

// With stdin at /dev/null the question is answered No: a.jpg keeps its old contents, yet the page
// still counts as handled, giving 2.
TEST_F(PdfReaderTest, ExistingFileIsKeptWithoutATerminalAndStillCounts) {
    std::string doc = dir_ / "doc.pdf";
    Image image = jpeg_image(photo(1));
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"b.jpg"}, {image, jpeg_image(photo(2))}));
    ASSERT_TRUE(write_file(out_ + "/a.jpg", "old contents"));
    EXPECT_EQ(extract(doc, out_), 2);
    EXPECT_EQ(read_file(out_ + "/a.jpg"), "old contents");
    EXPECT_TRUE(file_exists(out_ + "/b.jpg"));
}

// The question's answers for the tests below: what was asked, and what to do.
std::vector<std::string> questions_asked;
std::string document_to_cut;

bool answer_yes(const char16_t* path) {
    questions_asked.push_back(plat::utf16_to_utf8(path));
    return true;
}

// Another process cuts the document short while the user reads the question.
bool cut_document_then_answer_yes(const char16_t* path) {
    questions_asked.push_back(plat::utf16_to_utf8(path));
    // Cuts the document to 600 bytes and answers Yes only if the cut worked.
    return truncate(document_to_cut.c_str(), 600) == 0;
}

TEST_F(PdfReaderTest, TheQuestionNamesTheExistingFileAndOnlyYesReplacesIt) {
    std::string doc = dir_ / "doc.pdf";
    Image first = jpeg_image(photo(1)), second = jpeg_image(photo(2));
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"b.jpg"}, {first, second}));
    ASSERT_TRUE(write_file(out_ + "/a.jpg", "old contents"));
    questions_asked.clear();
    EXPECT_EQ(extract(doc, out_, 0, answer_yes), 2);
    // b.jpg did not exist, so only a.jpg is asked about.
    EXPECT_EQ(questions_asked, std::vector<std::string>{out_ + "/a.jpg"}) << "asked once, about the file that was there";
    EXPECT_TRUE(read_file(out_ + "/a.jpg") == first.data);
    EXPECT_TRUE(read_file(out_ + "/b.jpg") == second.data);
}

TEST_F(PdfReaderTest, ADocumentCutShortWhileItIsReadFailsAndLeavesNoFileOfZeros) {
    std::string doc = dir_ / "doc.pdf";
    // Images of 400 by 300 put their data well past byte 600, where the cut falls.
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"b.jpg"}, {jpeg_image(photo(1, 400, 300)), jpeg_image(photo(2, 400, 300))}));
    ASSERT_TRUE(write_file(out_ + "/a.jpg", "old contents"));
    document_to_cut = doc;
    questions_asked.clear();
    // The cut document fails as a whole, the kept a.jpg is untouched, and no b.jpg is left behind.
    EXPECT_EQ(extract(doc, out_, 0, cut_document_then_answer_yes), 0);
    EXPECT_EQ(questions_asked.size(), 1u);
    EXPECT_EQ(read_file(out_ + "/a.jpg"), "old contents") << "zeros never replace the kept file";
    EXPECT_EQ(list_folder(out_), (std::vector<std::string>{"a.jpg"}));
}

TEST_F(PdfReaderTest, AStreamThatCannotBeSavedFailsTheDocumentAndTheOtherPagesStillComeBack) {
    std::string doc = dir_ / "doc.pdf";
    Image broken = jpeg_image(photo(2));
    broken.data.clear();  // "/Length 0"
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"b.jpg", u"c.jpg"}, {jpeg_image(photo(1)), broken, jpeg_image(photo(3))}));
    EXPECT_EQ(extract(doc, out_), 0) << "a page that is not given back fails the document";
    // The pages before and after the empty stream are still written.
    EXPECT_EQ(list_folder(out_), (std::vector<std::string>{"a.jpg", "c.jpg"}));
}

TEST_F(PdfReaderTest, ALengthRunningPastTheFileFailsThePageAndLeavesNoFile) {
    std::string doc = dir_ / "doc.pdf";
    Image first = jpeg_image(photo(1)), last = jpeg_image(photo(2));
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"b.jpg"}, {first, last}));
    std::string bytes = read_file(doc);
    // The last image's /Length made far larger, same number of digits.
    const std::string length = "/Length " + std::to_string(last.data.size());
    // rfind finds the last image's /Length, printed after every content stream and the first
    // image.
    std::size_t at = bytes.rfind(length);
    ASSERT_NE(at, std::string::npos);
    // Every digit becomes 9, e.g. a size of 4321 becomes 9999, so the length runs past the file
    // while every offset in the table stays right.
    bytes.replace(at, length.size(), "/Length " + std::string(std::to_string(last.data.size()).size(), '9'));
    ASSERT_TRUE(write_file(doc, bytes));
    EXPECT_EQ(extract(doc, out_), 0);
    EXPECT_EQ(list_folder(out_), (std::vector<std::string>{"a.jpg"})) << "no cut or temporary file stays";
    EXPECT_TRUE(read_file(out_ + "/a.jpg") == first.data);
}

TEST_F(PdfReaderTest, RepeatedLabelsFailTheirPageAndNeverOverwriteTheFirst) {
    std::string doc = dir_ / "doc.pdf";
    Image first = jpeg_image(photo(1));
    // "x/a.jpg" reduces to the same name as "a.jpg".
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"x/a.jpg", u"b.jpg"},
                               {first, jpeg_image(photo(2)), jpeg_image(photo(3))}));
    // The page whose name repeats fails the document, yet b.jpg after it is still written.
    EXPECT_EQ(extract(doc, out_), 0);
    EXPECT_EQ(list_folder(out_), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(read_file(out_ + "/a.jpg") == first.data) << "the first page of the name keeps it";
}

// A document of the suite's layout with `pages` pages of one tiny image each,
// built byte by byte: the writer itself cannot make more than kMaxDocumentPages.
std::string handmade_document(int pages) {
    // Objects are numbered from 1 in push order: catalog 1, information 2, page tree 3, pages from
    // 4, then one one-byte stream per page.
    std::vector<std::string> objects;
    std::string labels, kids, images;
    for (int i = 0; i < pages; ++i) {
        labels += std::to_string(i) + " << /P (p" + std::to_string(i) + ".jpg) >>\r";
        kids += " " + std::to_string(4 + i) + " 0 R";
        // Image i names object 4 + pages + i, page i's one-byte stream: with 2 pages the kids are
        // 4 and 5 and the images 6 and 7.
        images += " /Im" + std::to_string(i) + " " + std::to_string(4 + pages + i) + " 0 R";
    }
    objects.push_back("<<\r/Type /Catalog\r/Pages 3 0 R\r/PageLabels << /Nums [\r" + labels + "]\r>>\r>>");
    objects.push_back("<< >>");
    objects.push_back("<<\r/Type /Pages\r/Kids [" + kids + " ]\r/Count " + std::to_string(pages) +
                      "\r/Resources << /XObject <<" + images + " >>\r>>\r>>");
    for (int i = 0; i < pages; ++i) objects.push_back("<< /Type /Page >>");
    for (int i = 0; i < pages; ++i) objects.push_back("<< /Length 1 >>\rstream\r\nx\rendstream");
    // A 16-byte header, so the first object, the catalog, starts at offset 16.
    std::string doc("%PDF-1.3\r%\xD7\xE1\xB6\xF4\r\n", 16);
    std::vector<std::size_t> offsets;
    for (std::size_t n = 0; n < objects.size(); ++n) {
        offsets.push_back(doc.size());
        doc += std::to_string(n + 1) + " 0 obj\r" + objects[n] + "\rendobj\r";
    }
    const std::size_t xref = doc.size();
    // One entry per object plus the free entry 0; each entry is 20 bytes: a 10-digit offset, a
    // space, the 5-digit generation, " n " and a carriage return.
    doc += "xref\r0 " + std::to_string(objects.size() + 1) + "\r0000000000 65535 f \r";
    for (std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \r", offset);
        doc += entry;
    }
    doc += "trailer\r<<\r/Size " + std::to_string(objects.size() + 1) + "\r/Root 1 0 R\r/Info 2 0 R\r>>\r";
    // startxref gives the byte offset of the "xref" keyword.
    return doc + "startxref\r" + std::to_string(xref) + "\r%%EOF\r";
}

TEST_F(PdfReaderTest, MorePagesThanTheWriterCanMakeAreRefusedWhole) {
    struct Case {
        int pages;
        int expected;
    };
    // 60,000 pages took most of a minute and made as many files before the cap.
    for (const Case& c : {Case{kMaxDocumentPages, kMaxDocumentPages}, Case{kMaxDocumentPages + 1, 0}, Case{60000, 0}}) {
        const std::string doc = dir_ / "doc.pdf";
        const std::string folder = dir_ / ("pages" + std::to_string(c.pages));
        ASSERT_TRUE(plat::dir_create(wide(folder).c_str()));
        ASSERT_TRUE(write_file(doc, handmade_document(c.pages)));
        EXPECT_EQ(extract(doc, folder), c.expected) << c.pages << " pages";
        // The file count shows the refusal comes before any page is written.
        EXPECT_EQ(list_folder(folder).size(), static_cast<std::size_t>(c.expected)) << c.pages << " pages";
    }
}

TEST_F(PdfReaderTest, TheTargetFolderDecidesWhereFilesGo) {
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, {u"a.jpg"}, {jpeg_image(photo(1))}));
    // A folder that cannot be made current: nothing is written anywhere.
    ASSERT_TRUE(plat::dir_change(wide(out_).c_str()));
    EXPECT_EQ(extract(doc, dir_ / "missing"), 0);
    EXPECT_TRUE(list_folder(out_).empty()) << "nothing may land in the current directory instead";
    // An empty folder means the current directory.
    EXPECT_EQ(extract(doc, ""), 1);
    EXPECT_EQ(list_folder(out_), (std::vector<std::string>{"a.jpg"}));
}

// ---- Labels --------------------------------------------------------------------

TEST_F(PdfReaderTest, LongLabelsAreReadWhole) {
    // Longer than the 129 characters of a 260-byte buffer; 255 bytes, the longest
    // name this file system takes.
    std::u16string longest = std::u16string(251, u'a') + u".jpg";
    // Every parenthesis needs a backslash in the label string, so the stored string is far longer
    // than the 124-character name.
    std::u16string parens = std::u16string(120, u'(') + u".jpg";  // every byte escaped
    std::string doc = dir_ / "doc.pdf";
    Image first = jpeg_image(photo(1)), second = jpeg_image(photo(2));
    ASSERT_TRUE(write_document(doc, {longest, parens}, {first, second}));
    ASSERT_TRUE(PassesIndependentReaders(doc));
    ASSERT_EQ(extract(doc, out_), 2);
    EXPECT_TRUE(read_file(out_ + "/" + utf8(longest)) == first.data) << "the 255-character name";
    EXPECT_TRUE(read_file(out_ + "/" + utf8(parens)) == second.data) << "the name of parentheses";
}

TEST_F(PdfReaderTest, ANameThatCannotBeCreatedFailsItsPageWithoutAQuestion) {
    std::string doc = dir_ / "doc.pdf";
    // Too long for the file system; a folder of that name; a good name.
    std::u16string too_long = std::u16string(200, u'\u5199') + u".jpg";
    ASSERT_TRUE(plat::dir_create(wide(out_ + "/taken.jpg").c_str()));
    ASSERT_TRUE(write_document(doc, {too_long, u"taken.jpg", u"fine.jpg"},
                               {jpeg_image(photo(1)), jpeg_image(photo(2)), jpeg_image(photo(3))}));
    // Neither a name too long to create nor an existing folder leads to the overwrite question;
    // fine.jpg is still written.
    EXPECT_EQ(extract(doc, out_), 0) << "two pages could not be written";
    EXPECT_EQ(list_folder(out_), (std::vector<std::string>{"fine.jpg", "taken.jpg"}));
    EXPECT_TRUE(is_directory(out_ + "/taken.jpg"));
}

// Builds a catalog by hand around a /PageLabels array and asks for its labels.
class LabelArray : public PdfReaderTest {
protected:
    // Page i's label from a one-object document whose catalog holds `array`;
    // empty when it is missing or does not fit.
    std::u16string label(const std::string& array, int page) {
        // Padded so that the trailer searches, which look back 256 bytes, stay inside.
        std::string body = "1 0 obj\r<<\r/Type /Catalog\r/PageLabels << /Nums [\r" + array + "]\r>>\r>>\rendobj\r" +
                           std::string(256, ' ');
        // The same 16-byte header as handmade_document, so the catalog, object 1, starts at offset
        // 16 as its table entry says.
        std::string header = std::string("%PDF-1.3\r%\xD7\xE1\xB6\xF4\r\n", 16);
        std::string doc = header + body;
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010d 00000 n \r", 16);
        std::size_t xref = doc.size();
        // Two entries, the free one and the catalog; the catalog has no /Pages, only the label
        // tree reader_page_labels reads.
        doc += "xref\r0 2\r0000000000 65535 f \r" + std::string(entry) + "trailer\r<<\r/Size 2\r/Root 1 0 R\r>>\r";
        doc += "startxref\r" + std::to_string(xref) + "\r%%EOF\r";
        std::string path = dir_ / "labels.pdf";
        EXPECT_TRUE(write_file(path, doc));
        EXPECT_TRUE(reader_open(wide(path).c_str()) && reader_load_xref());
        // page + 1 slots, so the page asked for is the last one filled.
        std::vector<PageLabel> labels(static_cast<std::size_t>(page) + 1);
        EXPECT_TRUE(reader_page_labels(1, page + 1, labels.data()));
        reader_close();
        return labels[static_cast<std::size_t>(page)].data();
    }
};

TEST_F(LabelArray, EscapesAndEncodingsAreDecoded) {
    struct Case {
        const char* what;
        std::string array;
        int page;
        std::u16string expected;
    };
    // Marks a label as UTF-16 big-endian; a label without it is read in the ANSI code page.
    const std::string bom = "\xFE\xFF";
    std::string longest;
    // 259 pairs of a zero byte and 'a', each pair one code unit.
    for (int i = 0; i < 259; ++i) longest += std::string("\0a", 2);
    // Escapes are undone before bytes pair into code units: "\\n\\r\\t\\b\\f\\x" gives 0A 0D 09 08
    // 0C and 'x', since an unknown escape keeps its character, paired as U+0A0D, U+0908 and
    // U+0C78.
    const Case cases[] = {
        {"UTF-16 with escaped parenthesis", "0 << /P (" + bom + std::string("\0a\0\\(", 5) + ") >>\r", 0, u"a("},
        {"escaped backslash as a high byte", "0 << /P (" + bom + "\\\\\x0F" + ") >>\r", 0, u"\u5C0F"},
        {"\\n \\r \\t \\b \\f give control bytes", "0 << /P (" + bom + "\\n\\r\\t\\b\\f\\x" + ") >>\r", 0,
         u"\u0A0D\u0908\u0C78"},
        {"the second entry", "0 << /P (" + bom + std::string("\0a", 2) + ") >>\r1 << /P (" + bom +
                                  std::string("\0b", 2) + ") >>\r",
         1, u"b"},
        {"an ANSI label in CP932", "0 << /P (\x8E\xCA\x90^.jpg) >>\r", 0, u"写真.jpg"},
        {"an ANSI label with escapes", "0 << /P (a\\(1\\).jpg) >>\r", 0, u"a(1).jpg"},
        {"an odd byte is no code unit", "0 << /P (" + bom + std::string("\0a\0", 3) + ") >>\r", 0, u"a"},
        {"an empty label", "0 << /P () >>\r", 0, u""},
        {"259 code units, the longest name", "0 << /P (" + bom + longest + ") >>\r", 0, std::u16string(259, u'a')},
    };
    for (const Case& c : cases) {
        const std::u16string got = label(c.array, c.page);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << utf8(got);
    }
}

TEST_F(LabelArray, MissingOrOverlongLabelsAreNotFound) {
    const std::string bom = "\xFE\xFF";
    std::string too_long = "0 << /P (" + bom + std::string(2 * kPageNameUnits, 'a') + ") >>\r";  // 260 units
    struct Case {
        const char* what;
        std::string array;
        int page;
    };
    const Case cases[] = {
        {"no entry for the page", "0 << /P (a) >>\r2 << /P (c) >>\r", 1},
        {"260 code units do not fit", too_long, 0},
        {"no parenthesis before the array ends", "0 << /P /x >>\r", 0},
        {"the array is empty", "", 0},
        {"an ANSI label of more than 259 characters", "0 << /P (" + std::string(300, 'a') + ") >>\r", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(label(c.array, c.page), u"") << c.what;
    // A label too long for the buffer is still passed over whole.
    EXPECT_EQ(label(too_long + "1 << /P (b) >>\r", 1), u"b");
    EXPECT_EQ(label("0 << /P (a) >>\r0 << /P (b) >>\r", 0), u"a") << "the first entry of a page counts";
}

TEST_F(PdfReaderTest, LabelsNamingPathsStayInTheFolder) {
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, {u"../escape.jpg", u"..", u"sub\\inner.jpg"},
                               {jpeg_image(photo(1)), jpeg_image(photo(2)), jpeg_image(photo(3))}));
    EXPECT_EQ(extract(doc, out_), 0) << "the page labelled \"..\" is not written, which fails the document";
    EXPECT_EQ(list_folder(out_), (std::vector<std::string>{"escape.jpg", "sub\\inner.jpg"}));
    EXPECT_FALSE(file_exists(dir_ / "escape.jpg"));
}

TEST_F(PdfReaderTest, AMissingLabelFailsItsPageAndTheOthersStillComeBack) {
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"b.jpg", u"c.jpg", u"d.jpg"},
                               {jpeg_image(photo(1)), jpeg_image(photo(2)), jpeg_image(photo(3)), jpeg_image(photo(4))}));
    std::string bytes = read_file(doc);
    // Rename entry 2 to 7 (same length, so every offset stays right).
    std::size_t at = bytes.find("\r2 << /P (");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 1] = '7';
    ASSERT_TRUE(write_file(doc, bytes));
    EXPECT_EQ(extract(doc, out_), 0);
    EXPECT_EQ(list_folder(out_), (std::vector<std::string>{"a.jpg", "b.jpg", "d.jpg"}));
}

// ---- The file's own length (padded data) -----------------------------------------

TEST_F(PdfReaderTest, FileLengthGivesBackTheFileWithoutItsPadding) {
    // Extracted with restricted set to 1, under the label "report.doc"; a /FileLength is used only
    // when it is a number from 0 up to /Length that fits 32 bits.
    const std::string data(1000, 'x');  // 1000 bytes in rows of 16: 8 spaces of padding
    const std::string padded = data + std::string(8, ' ');
    struct Case {
        const char* what;
        std::string after_length;
        std::string expected;
    };
    const Case cases[] = {
        {"no key: the padding comes back", "", padded},
        {"the key gives the file's size", "/FileLength 1000\r", data},
        {"the key equal to /Length", "/FileLength 1008\r", padded},
        {"a key above /Length is not used", "/FileLength 1009\r", padded},
        {"a negative key is not used", "/FileLength -3\r", padded},
        {"a key without a number is not used", "/FileLength /x\r", padded},
        {"a key too large for 32 bits is not used", "/FileLength 99999999999\r", padded},
        {"a key of zero gives an empty file", "/FileLength 0\r", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string doc = dir_ / ("mask" + std::to_string(n) + ".pdf");
        std::string folder = dir_ / ("mask" + std::to_string(n++));
        ASSERT_TRUE(plat::dir_create(wide(folder).c_str()));
        ASSERT_TRUE(write_document(doc, {u"report.doc"}, {mask_image(data, 16, c.after_length)}));
        ASSERT_TRUE(PassesIndependentReaders(doc));
        // Each case writes into its own folder, so the one file read back belongs to that case.
        EXPECT_EQ(extract(doc, folder, 1), 1);
        std::string got = read_file(folder + "/report.doc");
        EXPECT_EQ(got.size(), c.expected.size());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(PdfReaderTest, FileLengthInsideTheDataIsNotAKey) {
    // "/FileLength 3\r" is 14 bytes, so with 50 more the data is 64 bytes, whole rows of 8 that
    // need no padding.
    std::string data = "/FileLength 3\r" + std::string(50, 'y');
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, {u"f.bin"}, {mask_image(data, 8, "")}));
    EXPECT_EQ(extract(doc, out_, 1), 1);
    EXPECT_EQ(read_file(out_ + "/f.bin").size(), 64u) << "the whole padded data, 64 bytes";
}

// ---- Foreign and damaged documents ------------------------------------------------

TEST_F(PdfReaderTest, ADocumentOfAnotherProducerGivesNothing) {
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, {u"a.jpg"}, {jpeg_image(photo(1))}));
    std::string rewritten = dir_ / "qpdf.pdf";
    // A rewrite by qpdf of a document the reader accepts must still give 0, as must a missing
    // file, an empty file and a folder.
    ASSERT_EQ(run_command({"qpdf", doc, rewritten}).exit_code, 0);
    EXPECT_EQ(extract(rewritten, out_), 0);
    EXPECT_EQ(extract(dir_ / "missing.pdf", out_), 0);
    ASSERT_TRUE(write_file(dir_ / "empty.pdf", ""));
    EXPECT_EQ(extract(dir_ / "empty.pdf", out_), 0);
    EXPECT_EQ(extract(out_, out_), 0) << "a folder is no document";
    EXPECT_TRUE(list_folder(out_).empty());
}

// Runs the extraction on `bytes`, in a folder of its own.
int extract_bytes(const TempDir& dir, const std::string& bytes, int case_number) {
    std::string doc = dir / ("d" + std::to_string(case_number) + ".pdf");
    std::string folder = dir / ("d" + std::to_string(case_number));
    write_file(doc, bytes);
    plat::dir_create(wide(folder).c_str());
    return extract(doc, folder);
}

TEST_F(PdfReaderTest, EveryTruncationFailsWithoutReadingPastTheEnd) {
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"b.jpg"}, {jpeg_image(photo(1), 64, 64), jpeg_image(photo(2), 64, 64)}));
    std::string bytes = read_file(doc);
    ASSERT_GT(bytes.size(), 4096u) << "the sweep should cross a page boundary of the mapping";
    // Only the end-of-file marker may go: everything the reader needs comes before it.
    std::size_t needed = bytes.rfind("\r%%EOF");
    ASSERT_NE(needed, std::string::npos);
    TempDir sweep;
    int n = 0;
    // Every length near the end, where the trailer is, and a spread elsewhere;
    // a length of exactly one memory page puts the mapping's end at a page edge.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // Every length in the last 300 bytes is tried; elsewhere every 97th, plus 16, the header
        // alone, and 4096.
        bool near_end = length + 300 > bytes.size();
        if (!near_end && length % 97 != 0 && length != 4096 && length != 16) continue;
        // A copy shorter than the start of "\r%%EOF" gives 0; from there on both pages come back,
        // giving 2.
        EXPECT_EQ(extract_bytes(sweep, bytes.substr(0, length), n++), length < needed ? 0 : 2)
            << "a copy cut at " << length << " of " << bytes.size() << " bytes";
    }
}

TEST_F(PdfReaderTest, ChangedBytesInTheCrossReferenceTableNeverEscapeTheFile) {
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, {u"a.jpg", u"b.jpg"}, {jpeg_image(photo(1)), jpeg_image(photo(2))}));
    std::string bytes = read_file(doc);
    std::size_t xref = bytes.rfind("xref\r0 ");
    ASSERT_NE(xref, std::string::npos);
    TempDir sweep;
    int n = 0;
    // Every byte from "xref" to the end is replaced in turn by each of seven values; the results
    // are not checked, each run must only end without reading outside the file.
    for (std::size_t at = xref; at < bytes.size(); ++at) {
        for (char value : {'9', '0', ' ', '\0', '-', 'R', ']'}) {
            if (bytes[at] == value) continue;
            std::string changed = bytes;
            changed[at] = value;
            extract_bytes(sweep, changed, n++);
        }
    }
    // The catalog's entry made too large for 32 bits: the document is refused.
    std::string overflow = bytes;
    // Two pages and two images make objects 1 to 9 and a table of 10 entries; the catalog's entry
    // follows the free entry and reads 16.
    std::size_t entry = xref + std::string("xref\r0 10\r0000000000 65535 f \r").size();
    ASSERT_EQ(overflow.substr(entry, 10), "0000000016");
    // 9000000016 is above 2147483647, the largest 32-bit value.
    overflow[entry] = '9';
    EXPECT_EQ(extract_bytes(sweep, overflow, n++), 0);
}

TEST_F(PdfReaderTest, DamagedObjectsFailTheStepThatMeetsThem) {
    std::string doc = dir_ / "doc.pdf";
    ASSERT_TRUE(write_document(doc, {u"a.jpg"}, {jpeg_image(photo(1))}));
    const std::string good = read_file(doc);
    // The same seed as the document's image, so this is the /Length written for it.
    const std::string length = std::to_string(jpeg_image(photo(1)).data.size());
    struct Case {
        const char* what;
        std::string from;
        std::string to;
    };
    // Each change keeps the length, so the offsets stay right.
    const Case cases[] = {
        {"the pages key", "/Pages 3", "/Pagez 3"},
        {"the kids key", "/Kids [", "/Kidz ["},
        {"a kid beyond the table", "/Kids [ 4 0 R ]", "/Kids [ 9 0 R ]"},
        {"the XObject key", "/XObject", "/XObjecz"},
        {"an image beyond the table", "/Im0 6 0 R", "/Im0 9 0 R"},
        {"the label tree", "/PageLabels", "/PageLabelz"},
        {"the root", "/Root 1 0 R", "/Root 0 0 R"},
        {"the startxref keyword", "startxref", "startxreF"},
        {"the xref keyword", "xref\r0 ", "xreF\r0 "},
        {"an image /Length past its object", "/Length " + length, "/Length " + std::string(length.size(), '9')},
    };
    // With one page the objects are tree 3, page 4, content 5 and image 6, so object 9 in the kid
    // and image cases lies beyond the table.
    TempDir sweep;
    int n = 0;
    for (const Case& c : cases) {
        std::string bytes = good;
        std::size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        ASSERT_EQ(c.from.size(), c.to.size());
        bytes.replace(at, c.from.size(), c.to);
        // Each change must fail the whole extraction, not only the page it touches.
        EXPECT_EQ(extract_bytes(sweep, bytes, n++), 0) << c.what;
    }
}

// ---- Checked scans -------------------------------------------------------------------

TEST(Scan, NumbersAreCheckedAndBounded) {
    struct Case {
        std::string text;
        std::size_t limit;  // bytes the scan may see
        bool ok;
        std::int32_t value;
    };
    // "12345" with a limit of 3 reads only "123"; "   7" with a limit of 3 sees only spaces and
    // fails; 2147483648 is one past the largest int32 and fails.
    const Case cases[] = {
        {" \r\n42 0 R", 100, true, 42},      {"-17", 100, true, -17},       {"+5", 100, true, 5},
        {"2147483647", 100, true, 2147483647}, {"2147483648", 100, false, 0}, {"99999999999999999999", 100, false, 0},
        {"", 100, false, 0},                  {"  ", 100, false, 0},         {"-", 100, false, 0},
        {"x1", 100, false, 0},               {"12345", 3, true, 123},       {"   7", 3, false, 0},
    };
    for (const Case& c : cases) {
        // The scan sees only `limit` bytes of a buffer that has no terminator.
        std::vector<unsigned char> bytes(c.text.begin(), c.text.end());
        const unsigned char* begin = bytes.data();
        const unsigned char* end = begin + std::min(c.limit, bytes.size());
        std::int32_t value = 0;
        const unsigned char* after = nullptr;
        EXPECT_EQ(scan_number(begin, end, &value, &after), c.ok) << "\"" << c.text << "\"";
        if (c.ok) {
            EXPECT_EQ(value, c.value) << "\"" << c.text << "\"";
            // after never passes end, even when the digits go on beyond it.
            EXPECT_LE(after, end);
        }
    }
    const unsigned char text[] = {'a', 'b', 's', 't', 'r'};
    EXPECT_EQ(scan_find(text, text + 5, "str"), text + 2);
    EXPECT_EQ(scan_find(text, text + 4, "str"), nullptr) << "a match must lie wholly inside the span";
    EXPECT_EQ(scan_find(text, text, "a"), nullptr);
    // "abstr" holds no digit, so the skip stops at end.
    EXPECT_EQ(scan_skip_to_digit(text, text + 5), text + 5);
}

}  // namespace
