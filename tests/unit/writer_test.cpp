// The writer core and the document skeleton, checked byte for byte and with
// readers we did not write.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "pdfwriter/link_annotation.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "platform/reasons.h"
#include "tests/support/file_limit.h"
#include "tests/support/files.h"
#include "tests/support/pdf_check.h"
#include "tests/support/temp_dir.h"

namespace {

const char kHeader[] = "%PDF-1.3\r%\xD7\xE1\xB6\xF4\r\n";
const char kGrayImage[] =
    "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length %ld >>";

std::u16string wide(const std::string& s) { return plat::utf8_to_utf16(s); }

PageEntry page(double w, double h, const std::u16string& name) {
    PageEntry p{};
    p.width = w;
    p.height = h;
    name.copy(p.name, name.size());
    return p;
}

// Writes a document of blank pages: the skeleton, one empty content stream per
// page and a 1 x 1 grey image per image. Returns pdf_end_document's result.
int write_blank(const std::string& path, PdfDocumentSpec spec) {
    std::u16string out = wide(path);
    spec.output_path = out.c_str();
    if (!pdf_begin_document(&spec)) return pdf_end_document() && 0;
    for (int i = 0; i < spec.page_count; ++i) pdf_write_stream_object("<< /Length %ld >>", "", 0);
    for (int i = 0; i < spec.image_count; ++i) pdf_write_stream_object(kGrayImage, "\x80", 1);
    pdf_write_trailing_fonts();
    return pdf_end_document();
}

// Checks the cross-reference section against the objects' real positions and
// returns the trailer's /Size (0 when anything is wrong, with a failure).
int verified_size(const std::string& pdf) {
    std::size_t sx = pdf.rfind("startxref\r");
    if (sx == std::string::npos) {
        ADD_FAILURE() << "no startxref";
        return 0;
    }
    long xref = std::strtol(pdf.c_str() + sx + 10, nullptr, 10);
    EXPECT_EQ(pdf.compare(static_cast<std::size_t>(xref), 5, "xref\r"), 0) << "startxref " << xref;
    int size = 0;
    EXPECT_EQ(std::sscanf(pdf.c_str() + xref, "xref\r0 %d\r", &size), 1);
    std::size_t entries = pdf.find("0000000000 65535 f \r", static_cast<std::size_t>(xref));
    EXPECT_NE(entries, std::string::npos);
    for (int n = 1; n < size; ++n) {
        std::string entry = pdf.substr(entries + 20 * static_cast<std::size_t>(n), 20);
        EXPECT_EQ(entry.substr(10), " 00000 n \r") << "entry " << n;
        long at = std::strtol(entry.c_str(), nullptr, 10);
        std::string header = std::to_string(n) + " 0 obj\r";
        EXPECT_EQ(pdf.compare(static_cast<std::size_t>(at), header.size(), header), 0) << "object " << n << " at " << at;
    }
    std::string trailer = "trailer\r<<\r/Size " + std::to_string(size) + "\r/Root 1 0 R\r/Info 2 0 R\r>>\rstartxref\r" +
                          std::to_string(xref) + "\r%%EOF\r";
    EXPECT_EQ(pdf.substr(entries + 20 * static_cast<std::size_t>(size)), trailer);
    return size;
}

// A one-page document into out.pdf; tests change what they need.
class WriterTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "out.pdf";
    std::u16string out = wide(path);
    PageEntry one = page(100, 200, u"blank");
    PdfDocumentSpec spec = one_page_spec();

    PdfDocumentSpec one_page_spec() {
        PdfDocumentSpec s;
        s.output_path = out.c_str();
        s.title = u"t";
        s.page_count = 1;
        s.shared_page = 1;
        s.pages = &one;
        return s;
    }
};

TEST_F(WriterTest, HeaderCrossReferenceAndTrailerAreExact) {
    ASSERT_EQ(write_blank(path, spec), 1);
    std::string pdf = read_file(path);
    EXPECT_EQ(pdf.substr(0, 16), std::string(kHeader, 16));
    EXPECT_EQ(verified_size(pdf), 6);  // catalog, info, pages 3, page 4, content 5
    EXPECT_TRUE(PassesIndependentReaders(path));
}

TEST_F(WriterTest, ObjectPlanFollowsFontsProfileAndCounts) {
    // A profile's presence only needs a block the writer can classify.
    unsigned char rgb[200] = {};
    rgb[3] = 200;
    std::memcpy(rgb + 16, "RGB ", 4);
    std::memcpy(rgb + 36, "acsp", 4);
    struct Row {
        int fonts;
        bool profile;
        int pages, images;
        int tree, first_page, first_content, first_image, size;
    } rows[] = {
        {0, true, 1, 1, 3, 5, 6, 7, 8},
        {0, false, 1, 1, 3, 4, 5, 6, 7},
        {0, true, 1, 2, 3, 5, 6, 7, 9},
        {0, true, 300, 300, 3, 5, 305, 605, 905},
        {0, false, 4, 4, 3, 4, 8, 12, 16},
        {FONT_HELVETICA, false, 1, 1, 4, 5, 6, 7, 8},
        {FONT_HELVETICA | FONT_GOTHIC, false, 1, 0, 7, 8, 9, 10, 10},
        {FONT_GOTHIC, true, 2, 41, 6, 8, 10, 12, 53},
        {FONT_GOTHIC, false, 2, 41, 6, 7, 9, 11, 52},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("fonts " + std::to_string(r.fonts) + " pages " + std::to_string(r.pages) + " images " +
                     std::to_string(r.images) + (r.profile ? " with profile" : ""));
        PdfDocumentSpec spec = one_page_spec();
        spec.profile = r.profile ? rgb : nullptr;
        spec.font_flags = r.fonts;
        spec.page_count = r.pages;
        spec.image_count = r.images;
        ASSERT_EQ(pdf_begin_document(&spec), 1);
        EXPECT_EQ(pdf_writer.pages_object, r.tree);
        EXPECT_EQ(pdf_writer.first_page_object, r.first_page);
        EXPECT_EQ(pdf_writer.first_content_object, r.first_content);
        EXPECT_EQ(pdf_writer.first_image_object, r.first_image);
        EXPECT_EQ(pdf_writer.trailing_helvetica_object, 0);
        EXPECT_EQ(pdf_writer.current_object, r.first_content) << "the skeleton ends with the last page object";
        for (int i = 0; i < spec.page_count; ++i) pdf_write_stream_object("<< /Length %ld >>", "", 0);
        for (int i = 0; i < spec.image_count; ++i) pdf_write_stream_object(kGrayImage, "\x80", 1);
        pdf_write_trailing_fonts();
        ASSERT_EQ(pdf_end_document(), 1);
        EXPECT_EQ(verified_size(read_file(path)), r.size);
    }
}

TEST_F(WriterTest, TrailingFontsFollowTheProfilesAndRenumberNothing) {
    // index's plan: two pages of five images with their links, two extra
    // profiles, then the Helvetica /F1.
    spec.page_count = 2;
    spec.image_count = 5;
    spec.annotation_count = 5;
    spec.annotations_per_page = 4;
    spec.font_flags = FONT_GOTHIC;
    spec.extra_profile_count = 2;
    spec.trailing_helvetica = 1;
    ASSERT_EQ(pdf_begin_document(&spec), 1);
    // Everything before it as without it: fonts 3-5, tree 6, pages 7-8,
    // contents 9-10, images 11-15, links 16-20, profiles 21-22.
    EXPECT_EQ(pdf_writer.pages_object, 6);
    EXPECT_EQ(pdf_writer.first_image_object, 11);
    EXPECT_EQ(pdf_writer.first_trailing_object, 21);
    EXPECT_EQ(pdf_writer.trailing_helvetica_object, 23);
    for (int i = 0; i < 2; ++i) pdf_write_stream_object("<< /Length %ld >>", "", 0);
    for (int i = 0; i < 5; ++i) pdf_write_stream_object(kGrayImage, "\x80", 1);
    for (int i = 0; i < 5; ++i) pdf_write_file_link(10, 20, 30, 40, u"a.jpg");
    for (int i = 0; i < 2; ++i) pdf_write_stream_object("<< /Length %ld >>", "", 0);
    pdf_write_trailing_fonts();
    ASSERT_EQ(pdf_end_document(), 1);
    const std::string pdf = read_file(path);
    EXPECT_EQ(verified_size(pdf), 24);
    EXPECT_NE(pdf.find("/DescendantFonts [ 4 0 R ]\r>>"), std::string::npos) << "the Type 0 font names no other object";
    EXPECT_NE(pdf.find("/Font << /F0 3 0 R /F1 23 0 R >>"), std::string::npos);
    EXPECT_NE(pdf.find("23 0 obj\r<<\r/Type /Font\r/Subtype /Type1\r/BaseFont /Helvetica\r/Encoding /WinAnsiEncoding\r>>"
                       "\rendobj\r"),
              std::string::npos);
    EXPECT_TRUE(PassesIndependentReaders(path));

    // A trailing Helvetica is only for the Gothic font alone: beside a leading
    // Helvetica it is not planned.
    spec.font_flags = FONT_HELVETICA | FONT_GOTHIC;
    ASSERT_EQ(pdf_begin_document(&spec), 1);
    EXPECT_EQ(pdf_writer.trailing_helvetica_object, 0);
    pdf_end_document();
}

TEST_F(WriterTest, TrailingFontsMustBeWrittenWhereTheyArePlanned) {
    spec.font_flags = FONT_GOTHIC;
    spec.trailing_helvetica = 1;
    // Not written at all: the fonts would name missing objects.
    ASSERT_EQ(pdf_begin_document(&spec), 1);
    pdf_write_stream_object("<< /Length %ld >>", "", 0);
    EXPECT_EQ(pdf_end_document(), 0);
    EXPECT_FALSE(file_exists(path));
    // Written one object late: they would be numbered other than named.
    ASSERT_EQ(pdf_begin_document(&spec), 1);
    pdf_write_stream_object("<< /Length %ld >>", "", 0);
    pdf_write_stream_object("<< /Length %ld >>", "", 0);
    pdf_write_trailing_fonts();
    EXPECT_EQ(pdf_writer.ok, 0);
    EXPECT_EQ(pdf_end_document(), 0);
}

TEST(TextString, EncodesUtf16BigEndianWithEscapes) {
    struct Case {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"A(", std::string("\xFE\xFF\x00\x41\x00\x5C\x28", 7)},
        {u"\x5C0F", std::string("\xFE\xFF\x5C\x5C\x0F", 5)},
        {u"\x0A00", std::string("\xFE\xFF\x5C\x6E\x00", 5)},
        {u"", std::string("\xFE\xFF", 2)},
        {u"\x0D0D", std::string("\xFE\xFF\\r\\r", 6)},
        {u"\x0809\x0C0B", std::string("\xFE\xFF\\b\\t\\f\x0B", 9)},
        {u"\xD83D\xDE00", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)},
    };
    for (const Case& c : cases) {
        unsigned char out[kFormatBuffer];
        int n = pdf_encode_text_string(c.text.c_str(), out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(n)), c.bytes);
    }
    std::u16string parens(259, u'(');
    unsigned char out[kFormatBuffer];
    EXPECT_EQ(pdf_encode_text_string(parens.c_str(), out), 779);
    std::u16string too_long(700, u'(');  // 2 + 700 * 3 bytes do not fit 2048
    EXPECT_EQ(pdf_encode_text_string(too_long.c_str(), out), -1);
}

TEST_F(WriterTest, LinkAnnotationsFollowTheImagesAndEachPageListsItsOwn) {
    // Three pages of a shared sheet, five images, two links a page: 2, 2 and 1.
    spec.page_count = 3;
    spec.image_count = 5;
    spec.annotation_count = 5;
    spec.annotations_per_page = 2;
    spec.font_flags = FONT_GOTHIC;
    spec.proportional_latin = 1;
    ASSERT_TRUE(pdf_begin_document(&spec));
    for (int i = 0; i < 3; ++i) pdf_write_stream_object("<< /Length %ld >>", "", 0);
    for (int i = 0; i < 5; ++i) pdf_write_stream_object(kGrayImage, "\x80", 1);
    // Objects: catalog, info, fonts 3-5, tree 6, pages 7-9, contents 10-12,
    // images 13-17, links 18-22.
    for (int i = 0; i < 5; ++i) pdf_write_file_link(10, 20, 30, 40, i == 4 ? u"写真 (1).jpg" : u"a.jpg");
    ASSERT_EQ(pdf_end_document(), 1);
    const std::string pdf = read_file(path);
    EXPECT_EQ(verified_size(pdf), 23);
    EXPECT_TRUE(PassesIndependentReaders(path));
    EXPECT_NE(pdf.find("7 0 obj\r<<\r/Type /Page\r/Parent 6 0 R\r/Contents 10 0 R\r/MediaBox [ 0 0 100.00 200.00 ]\r"
                       "/Annots [ 18 0 R 19 0 R ]\r>>"),
              std::string::npos);
    EXPECT_NE(pdf.find("/Contents 12 0 R\r/MediaBox [ 0 0 100.00 200.00 ]\r/Annots [ 22 0 R ]\r>>"), std::string::npos);
    EXPECT_NE(pdf.find("22 0 obj\r<<\r/Type /Annot\r/Subtype /Link\r/Rect [ 10.00 20.00 30.00 40.00 ]\r/Border [ 0 0 0 ]\r"
                       "/A << /S /Launch /F << /Type /Filespec "
                       "/F (\xE5\x86\x99\xE7\x9C\x9F \\(1\\).jpg) /UF (\xFE\xFF"),
              std::string::npos)
        << "the file by the bytes Linux names it by (UTF-8), and whole in Unicode";
    // The Gothic font declares its Latin widths: "A" (CID 34) is 637/1000 wide.
    const std::size_t widths = pdf.find("/W [ 1 [ 270 298 ");
    ASSERT_NE(widths, std::string::npos);
    EXPECT_NE(pdf.find(" ] 327 389 500 ]\r", widths), std::string::npos);

    // Links that do not fit their pages are refused before anything is written.
    spec.annotation_count = 7;
    EXPECT_EQ(pdf_begin_document(&spec), 0);
    spec.annotation_count = 0;
    spec.proportional_latin = 0;
    ASSERT_EQ(write_blank(path, spec), 1);
    EXPECT_EQ(read_file(path).find("/Annots"), std::string::npos);
    EXPECT_EQ(read_file(path).find("/W ["), std::string::npos) << "no widths unless asked";
}

TEST_F(WriterTest, ZeroByteStreamIsWrittenExactly) {
    ASSERT_EQ(write_blank(path, spec), 1);
    std::string pdf = read_file(path);
    EXPECT_NE(pdf.find("\r5 0 obj\r<< /Length 0 >>\rstream\r\n\rendstream\rendobj\rxref\r"), std::string::npos);
    EXPECT_TRUE(PassesIndependentReaders(path));
}

TEST_F(WriterTest, StreamObjectIsExact) {
    ASSERT_EQ(pdf_begin_document(&spec), 1);
    const long before = pdf_writer.offset;
    const char content[] = "0 0 m 1 1 l S";
    ASSERT_EQ(pdf_write_stream_object("<< /Length %ld >>", content, 13), 1);
    ASSERT_EQ(pdf_end_document(), 1);
    std::string pdf = read_file(path);
    EXPECT_EQ(pdf.substr(static_cast<std::size_t>(before), 64),
              "5 0 obj\r<< /Length 13 >>\rstream\r\n0 0 m 1 1 l S\rendstream\rendobj\r");
}

TEST_F(WriterTest, DateOffsetsFollowTheZoneBaseBias) {
    // The sign says whether local time is ahead of UTC (+) or behind it (-).
    struct Case {
        const char* tz;
        const char* suffix;
    } cases[] = {{"JST-9", "+09'00'"}, {"EST5EDT,M3.2.0,M11.1.0", "-05'00'"}, {"IST-5:30", "+05'30'"},
                 {"NST3:30NDT,M3.2.0,M11.1.0", "-03'30'"}, {"UTC0", "+00'00'"}, {"XXX0:30", "-00'30'"}};
    const char* saved = getenv("TZ");
    std::string restore = saved ? saved : "";
    for (const Case& c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        ASSERT_EQ(write_blank(path, spec), 1);
        std::string pdf = read_file(path);
        std::size_t mod = pdf.find("/ModDate (D:");
        ASSERT_NE(mod, std::string::npos);
        std::string date = pdf.substr(mod + 10, 23);
        EXPECT_EQ(date.substr(16), c.suffix) << c.tz << ": " << date;
        std::size_t created = pdf.find("/CreationDate (");
        EXPECT_EQ(pdf.substr(created + 15, 23), date) << "no source: creation date equals modification date";
    }
    if (saved) setenv("TZ", restore.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST_F(WriterTest, AFailedDocumentNeverReplacesWhatStoodAtItsName) {
    // A file-size limit stands for a full disk.
    ASSERT_TRUE(write_file(path, earlier_document("the earlier good document")));
    const std::size_t photo_size = 3 * kCopyBuffer;  // fills the writer's block more than once
    ASSERT_TRUE(write_file(dir / "photo.bin", std::string(photo_size, 'p')));
    int ended = -1, copied = -1;
    ASSERT_TRUE(with_file_size_limit(100, [&] {
        // The skeleton lies in the writer's block: its write fails with the
        // first block the copy fills, long before the copy's end.
        pdf_begin_document(&spec);
        plat::File photo;
        if (plat::file_open(photo, wide(dir / "photo.bin").c_str(), plat::OpenMode::read_existing))
            copied = pdf_copy_file(photo, static_cast<std::int64_t>(photo_size));
        ended = pdf_end_document();
    }));
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(read_file(path), earlier_document("the earlier good document"));
    ASSERT_TRUE(std::remove((dir / "photo.bin").c_str()) == 0);

    // A failure after the skeleton: later streams are skipped, and the document
    // is dropped whole instead of ending without its cross-reference table.
    ASSERT_EQ(pdf_begin_document(&spec), 1);
    pdf_writer.ok = 0;
    EXPECT_EQ(pdf_write_stream_object("<< /Length %ld >>", "x", 1), 0);
    EXPECT_EQ(pdf_end_document(), 0);
    EXPECT_EQ(read_file(path), earlier_document("the earlier good document"));
    EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"out.pdf"})) << "no temporary file stays";
}

TEST_F(WriterTest, AFileThatShrinksOrGrowsWhileItIsCopiedFailsTheDocumentSayingSo) {
    // A photo cut short, or written on, by another process after its size was taken.
    struct Change {
        const char* what;
        bool (*apply)(const std::string& path);
    };
    const Change changes[] = {
        {"cut short", [](const std::string& p) { return truncate(p.c_str(), 1000) == 0; }},
        {"cut to nothing", [](const std::string& p) { return truncate(p.c_str(), 0) == 0; }},
        {"grown", [](const std::string& p) { return truncate(p.c_str(), 300000) == 0; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(write_file(path, earlier_document("the earlier good document")));
        ASSERT_TRUE(write_file(dir / "photo.bin", std::string(200000, 'p')));
        plat::File photo;
        ASSERT_TRUE(plat::file_open(photo, wide(dir / "photo.bin").c_str(), plat::OpenMode::read_existing));
        const std::int64_t size = plat::file_size(photo);
        plat::clear_reason();
        ASSERT_EQ(pdf_begin_document(&spec), 1);
        ASSERT_TRUE(change.apply(dir / "photo.bin"));
        EXPECT_EQ(pdf_copy_file(photo, size), 0);
        EXPECT_EQ(pdf_end_document(), 0);
        EXPECT_EQ(plat::noted_reason(), plat::Reason::changed_while_read)
            << "expected \"the file changed while it was read\", got reason " << static_cast<int>(plat::noted_reason());
        EXPECT_EQ(read_file(path), earlier_document("the earlier good document"));
        EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"out.pdf", "photo.bin"}));
    }
    plat::clear_reason();
}

TEST_F(WriterTest, OutputInAMissingFolderWritesNothing) {
    std::u16string missing = wide(dir / "missing/out.pdf");
    spec.output_path = missing.c_str();
    EXPECT_EQ(pdf_begin_document(&spec), 0);
    EXPECT_EQ(pdf_writer.ok, 0);
    EXPECT_FALSE(file_exists(dir / "missing"));
}

TEST_F(WriterTest, ObjectTableAndFormatBufferAreNeverOverrun) {
    ASSERT_EQ(pdf_begin_document(&spec), 1);
    const long at = pdf_writer.offset;
    std::string huge(3000, 'x');
    pdf_printf("%s", huge.c_str());
    EXPECT_EQ(pdf_writer.ok, 0);
    EXPECT_EQ(pdf_writer.offset, at) << "nothing of a cut format is written";
    EXPECT_EQ(pdf_end_document(), 0);

    ASSERT_EQ(pdf_begin_document(&spec), 1);
    while (pdf_writer.ok && pdf_writer.current_object < 2000) pdf_write_stream_object("<< /Length %ld >>", "", 0);
    EXPECT_EQ(pdf_writer.ok, 0);
    EXPECT_LE(pdf_writer.current_object, kMaxObjectTable);
    EXPECT_EQ(pdf_end_document(), 0);

    // A plan that cannot fit the table is refused before any object is written.
    spec.page_count = 500;
    spec.image_count = 500;
    EXPECT_EQ(pdf_begin_document(&spec), 0);

    // Profiles planned after the images count too: 300 pages and images end at
    // object 903, and object numbers end two short of the table's size.
    spec.page_count = 300;
    spec.image_count = 300;
    for (const int extra : {kMaxObjectTable - 2 - 903, kMaxObjectTable - 1 - 903, -1}) {
        spec.extra_profile_count = extra;
        const int begun = pdf_begin_document(&spec);
        EXPECT_EQ(begun, extra == kMaxObjectTable - 2 - 903 ? 1 : 0) << extra << " profiles after the images";
        if (begun) {
            EXPECT_EQ(pdf_writer.first_trailing_object, 904);
            pdf_end_document();
        }
    }
    // The trailing font counts as well: with the Gothic font (three objects
    // more before the page tree) and a trailing Helvetica, one fewer profile fits.
    spec.font_flags = FONT_GOTHIC;
    spec.trailing_helvetica = 1;
    for (const int extra : {kMaxObjectTable - 2 - 906 - 1, kMaxObjectTable - 2 - 906}) {
        spec.extra_profile_count = extra;
        const int begun = pdf_begin_document(&spec);
        EXPECT_EQ(begun, extra == kMaxObjectTable - 2 - 906 - 1 ? 1 : 0) << extra << " profiles and a font after";
        if (begun) {
            EXPECT_EQ(pdf_writer.trailing_helvetica_object, kMaxObjectTable - 2);
            pdf_end_document();
        }
    }
}

TEST_F(WriterTest, TwoDocumentsInARowAreIndependent) {
    spec.page_count = 2;
    ASSERT_EQ(write_blank(dir / "a.pdf", spec), 1);
    spec.page_count = 1;
    ASSERT_EQ(write_blank(path, spec), 1);
    EXPECT_EQ(verified_size(read_file(dir / "a.pdf")), 8);
    EXPECT_EQ(verified_size(read_file(path)), 6);
    // The second document replaced nothing of the first, and an existing output is replaced.
    ASSERT_EQ(write_blank(path, spec), 1);
    EXPECT_EQ(verified_size(read_file(path)), 6);
    EXPECT_TRUE(PassesIndependentReaders(dir / "a.pdf"));
}

}  // namespace
