// JPEG files as image objects, copied whole or referred to by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pdfwriter/jpeg_image.h"
#include "pdfwriter/limits.h"
#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "photo/icc.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Converts a UTF-8 path to the UTF-16 form the writer's calls take; a pointer from c_str() on the
// result is valid only while that string lives.
std::u16string wide(const std::string& s) { return plat::utf8_to_utf16(s); }

// One call of pdf_write_jpeg_image: a braced list such as {path} leaves the other fields at these
// defaults, so the file is embedded with no mask offset and kPageProfile passed as the profile
// object.
struct ImageCall {
    std::string path;
    int mask_offset = 0;
    int by_reference = 0;
    int profile_object = kPageProfile;
};

// A one-page document that draws its last image over the page; returns
// pdf_end_document's result and the results of the image calls.
struct Written {
    // Stays -1 when the document could not begin, so that case differs from both success (1) and
    // failure (0).
    int end = -1;
    std::vector<int> images;
};

// Writes one 64 by 48 page, then the content stream, then each image in the order of `calls`, and
// ends the document; a null profile means the document has none.
Written write_document(const std::string& pdf, const std::vector<ImageCall>& calls, const unsigned char* profile = nullptr) {
    PageEntry page{};
    page.width = 64;
    page.height = 48;
    page.name[0] = u'p';
    PdfDocumentSpec spec;
    // Held in a named local so the pointer stored in spec stays valid until the function returns.
    const std::u16string out = wide(pdf);
    spec.output_path = out.c_str();
    spec.title = u"images";
    spec.profile = profile;
    spec.page_count = 1;
    spec.image_count = static_cast<int>(calls.size());
    spec.shared_page = 1;
    spec.pages = &page;
    Written result;
    if (!pdf_begin_document(&spec)) {
        ADD_FAILURE() << "the document could not begin";
        return result;
    }
    // Written before the images, so the content takes the object just before them; it draws only
    // the last image, e.g. "/Im1" for two calls.
    const std::string content = "q 64 0 0 48 0 0 cm /Im" + std::to_string(calls.size() - 1) + " Do Q";
    pdf_write_stream_object("<< /Length %ld >>", content.data(), static_cast<long>(content.size()));
    // Results are pushed in call order, so images[i] is the result for calls[i].
    for (const ImageCall& call : calls)
        result.images.push_back(pdf_write_jpeg_image(wide(call.path).c_str(), call.mask_offset, call.by_reference,
                                                      call.profile_object));
    result.end = pdf_end_document();
    return result;
}

// The whole text of object `number` up to and including its end.
std::string object_text(const std::string& pdf, int number) {
    // The leading carriage return keeps a search for object 6 from matching inside "16 0 obj".
    const std::string head = "\r" + std::to_string(number) + " 0 obj\r";
    std::size_t at = pdf.find(head);
    if (at == std::string::npos) return "";
    std::size_t end = pdf.find("\rendobj\r", at + 1);
    // The text starts one past the leading carriage return and runs through the 8 characters of
    // "\rendobj\r": with the head at 100 and the marker at 150, substr(101, 57) ends at byte 157,
    // the final carriage return; either search failing gives "".
    return end == std::string::npos ? "" : pdf.substr(at + 1, end + 8 - at - 1);
}

class JpegImage : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so dir is built first and the path lies inside the fresh temporary
    // folder.
    std::string pdf = dir / "out.pdf";
};

// Without a profile the objects are tree 3, page 4, content 5 and image 6, so each case checks
// that object 6 holds the exact dictionary followed by the file's bytes unchanged.
TEST_F(JpegImage, EmbeddedImageIsTheWholeFile) {
    struct Case {
        int components;
        const char* colour_space;
    } cases[] = {
        {1, "/DeviceGray"},
        {3, "/DeviceRGB"},
        {4, "/DeviceCMYK /Decode [ 1 0 1 0 1 0 1 0 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour_space);
        JpegOptions options;
        options.width = 64;
        options.height = 48;
        options.components = c.components;
        const std::string jpeg_path = dir / "photo.jpg";
        ASSERT_TRUE(write_jpeg(jpeg_path, options));
        const std::string jpeg = read_file(jpeg_path);

        const Written w = write_document(pdf, {{jpeg_path}});
        ASSERT_EQ(1, w.end);
        EXPECT_EQ(std::vector<int>{1}, w.images);
        // The data starts right after "stream\r\n" and /Length is the file's size; the
        // four-component case adds a /Decode array that maps each channel from 1 down to 0.
        const std::string expected = "6 0 obj\r<<\r/Type /XObject\r/Subtype /Image\r/Width 64 /Height 48\r"
                                     "/BitsPerComponent 8\r/ColorSpace " +
                                     std::string(c.colour_space) + "\r/Filter /DCTDecode\r/Length " +
                                     std::to_string(jpeg.size()) + "\r>>\rstream\r\n" + jpeg + "\rendstream\rendobj\r";
        const std::string got = object_text(read_file(pdf), 6);
        // EXPECT_TRUE with a 160-character preview keeps a mismatch from printing the whole binary
        // stream.
        EXPECT_TRUE(expected == got) << "expected object 6 to be\n"
                                     << expected.substr(0, 160) << "\n...but it is\n"
                                     << got.substr(0, 160);
        EXPECT_TRUE(PassesIndependentReaders(pdf));
        const std::string list = pdfimages_list(pdf);
        // The colour names pdfimages prints for grey, CMYK and RGB images.
        const char* poppler_space = c.components == 1 ? "gray" : (c.components == 4 ? "cmyk" : "rgb");
        EXPECT_NE(std::string::npos, list.find(std::string("64    48  ") + poppler_space)) << list;
    }
}

// An image names its colour space itself: the page's profile when it has the
// image's components, else the device space; or the ICC stream its caller names.
TEST_F(JpegImage, ImageNamesThePageProfileOfItsOwnColourSpace) {
    struct Case {
        const char* profile;  // data file, or null for none
        int components;
        int profile_object;
        const char* colour_space;
    } cases[] = {
        {"sRGB.icc", 3, kPageProfile, "[ /ICCBased 4 0 R ]"},
        {"sGray.icc", 1, kPageProfile, "[ /ICCBased 4 0 R ]"},
        {"sCMYK.icc", 4, kPageProfile, "[ /ICCBased 4 0 R ] /Decode [ 1 0 1 0 1 0 1 0 ]"},
        {"sRGB.icc", 1, kPageProfile, "/DeviceGray"},
        {"sGray.icc", 3, kPageProfile, "/DeviceRGB"},
        {"sRGB.icc", 4, kPageProfile, "/DeviceCMYK /Decode [ 1 0 1 0 1 0 1 0 ]"},
        {nullptr, 3, kPageProfile, "/DeviceRGB"},
        {"sRGB.icc", 3, kDeviceColour, "/DeviceRGB"},
        {"sRGB.icc", 4, 9, "[ /ICCBased 9 0 R ] /Decode [ 1 0 1 0 1 0 1 0 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile ? c.profile : "no profile") + ", " + std::to_string(c.components) +
                     " components, " + std::to_string(c.profile_object));
        JpegOptions options;
        options.components = c.components;
        // JFIF defines only one- and three-component files, so the CMYK fixture is written without
        // it.
        options.jfif = c.components != 4;
        ASSERT_TRUE(write_jpeg(dir / "photo.jpg", options));
        // OwnedProfile releases the profile at the end of each case; a case without a file passes
        // null, which write_document hands on as no profile.
        OwnedProfile profile(
            c.profile ? icc_load_file(wide(std::string(SUITE_SOURCE_DIR) + "/data/" + c.profile).c_str()) : nullptr);
        // The load must succeed exactly when the case names a file, so a missing data file stops
        // the case instead of passing as a no-profile case.
        ASSERT_EQ(c.profile != nullptr, profile.get() != nullptr);
        ASSERT_EQ(1, write_document(pdf, {{dir / "photo.jpg", 0, 0, c.profile_object}}, profile.get()).end);
        // A profile takes object 4 and moves the page, content and image up by one, so the image
        // is object 7 with a profile and 6 without.
        const int image = profile.get() ? 7 : 6;
        // Only the colour-space part is matched, since width and height here come from the
        // fixture's defaults.
        EXPECT_NE(std::string::npos, object_text(read_file(pdf), image)
                                         .find("/BitsPerComponent 8\r/ColorSpace " + std::string(c.colour_space) +
                                               "\r/Filter /DCTDecode\r"))
            << object_text(read_file(pdf), image).substr(0, 200);
        // Object 9 does not exist: the readers would refuse that document.
        if (c.profile_object <= 0) {
            EXPECT_TRUE(PassesIndependentReaders(pdf));
        }
    }
}

// Each size pads the same 23-byte header with filler up to that size, embeds it as one file and
// finds the stream by its /Length.
TEST_F(JpegImage, FilesAroundTheCopyBufferSizeArriveWhole) {
    // The header reader needs only a frame header; the copy takes any bytes.
    const std::string small("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x08\x00\x08\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00"
                            "\xFF\xD9",
                            23);
    // 23 is the header alone; the others sit one below, at and one above one buffer, at and one
    // past two buffers, and the last spans five buffers with a partial tail.
    for (std::size_t size : {std::size_t{23}, kCopyBuffer - 1, kCopyBuffer, kCopyBuffer + 1, 2 * kCopyBuffer,
                             2 * kCopyBuffer + 1, 5 * kCopyBuffer + 70000}) {
        SCOPED_TRACE(size);
        // Bytes after the end-of-image marker belong to the file and are copied too.
        std::string jpeg = small;
        // Filler byte i is the low 8 bits of i * 31, e.g. 23 * 31 = 713 gives 201, so a chunk
        // copied twice or out of place changes the output.
        for (std::size_t i = jpeg.size(); i < size; ++i) jpeg.push_back(static_cast<char>(i * 31));
        // The upper-case extension is accepted, unlike ".jpe" in the refusal cases below.
        const std::string jpeg_path = dir / "padded.JPEG";
        ASSERT_TRUE(write_file(jpeg_path, jpeg));
        ASSERT_EQ(1, write_document(pdf, {{jpeg_path}}).end);
        const std::string doc = read_file(pdf);
        const std::string head = "/Length " + std::to_string(size) + "\r>>\rstream\r\n";
        const std::size_t at = doc.find(head);
        ASSERT_NE(std::string::npos, at) << "no " << head;
        // The comparison covers the file plus the 10 characters of "\rendstream", so one byte too
        // many or too few in the stream fails.
        EXPECT_TRUE(doc.compare(at + head.size(), size + 10, jpeg + "\rendstream") == 0)
            << "the stream is not the file's " << size << " bytes";
    }
}

TEST_F(JpegImage, SoftMaskNamesTheObjectBefore) {
    JpegOptions mask_options;
    mask_options.components = 1;
    ASSERT_TRUE(write_jpeg(dir / "mask.jpg", mask_options));
    ASSERT_TRUE(write_jpeg(dir / "photo.jpg", JpegOptions{}));
    IccProfile profile = icc_load_file(wide(std::string(SUITE_SOURCE_DIR) + "/data/sRGB.icc").c_str());
    ASSERT_NE(nullptr, profile);
    // Page tree 3, profile 4, page 5, content 6, mask 7, photograph 8.
    const Written w = write_document(pdf, {{dir / "mask.jpg"}, {dir / "photo.jpg", -1}}, profile);
    // Freed once write_document returns, after pdf_end_document has finished the document.
    icc_free(profile);
    ASSERT_EQ(1, w.end);
    const std::string doc = read_file(pdf);
    EXPECT_EQ(std::string::npos, object_text(doc, 7).find("/SMask"));
    // The one-component mask does not match the RGB profile, so it falls back to /DeviceGray.
    EXPECT_NE(std::string::npos, object_text(doc, 7).find("/ColorSpace /DeviceGray\r")) << "a grey mask of an RGB page";
    EXPECT_NE(std::string::npos,
              object_text(doc, 8).find("/ColorSpace [ /ICCBased 4 0 R ]\r/SMask 7 0 R\r/Filter /DCTDecode\r/Length "))
        << object_text(doc, 8).substr(0, 200);
    EXPECT_TRUE(PassesIndependentReaders(pdf));
    EXPECT_NE(std::string::npos, pdfimages_list(pdf).find("smask")) << pdfimages_list(pdf);
}

TEST_F(JpegImage, ByReferenceNamesTheFileBesideThePdf) {
    // The parentheses in this name must come out escaped in the PDF string of /F.
    ASSERT_TRUE(write_jpeg(dir / "IMG(1).jpg", JpegOptions{}));
    const Written w = write_document(pdf, {{dir / "IMG(1).jpg", 0, 1}});
    ASSERT_EQ(1, w.end);
    // /F holds the bare file name without the folder, the stream is empty with /Length 0, and
    // /FFilter takes the place of /Filter.
    EXPECT_EQ(
        "6 0 obj\r<<\r/Type /XObject\r/Subtype /Image\r/Width 64 /Height 48\r/BitsPerComponent 8\r"
        "/ColorSpace /DeviceRGB\r/F (IMG\\(1\\).jpg)\r/FFilter /DCTDecode\r/Length 0\r>>\rstream\r\nendstream\rendobj\r",
        object_text(read_file(pdf), 6));
    EXPECT_TRUE(PassesIndependentReadersWithExternalImages(pdf));
}

TEST_F(JpegImage, ByReferenceNameInTheAnsiCodePage) {
    const std::string name = utf8(u"\u8868\u7D19.jpg");  // 表紙: the first ends in 0x5C
    ASSERT_TRUE(write_jpeg(dir / name, JpegOptions{}));
    ASSERT_EQ(1, write_document(pdf, {{dir / name, 0, 1}}).end);
    // The name is written as bytes of the system's ANSI code page, not UTF-16, and a byte equal to
    // a backslash is doubled as a PDF string escape.
    EXPECT_NE(std::string::npos, read_file(pdf).find("/F (\x95\x5C\x5C\x8E\x86.jpg)\r/FFilter /DCTDecode\r"));
}

TEST_F(JpegImage, RefusedImagesWriteNothingAndFailTheDocument) {
    ASSERT_TRUE(write_jpeg(dir / "photo.jpe", JpegOptions{}));
    ASSERT_TRUE(write_file(dir / "text.jpg", "not a photograph at all\n"));
    ASSERT_TRUE(write_file(dir / "empty.jpg", ""));
    const std::string long_name = std::string(240, 'n') + ".jpg";  // its file entry needs more than 256 bytes
    ASSERT_TRUE(write_jpeg(dir / long_name, JpegOptions{}));
    // A frame header of 0 lines, as when a DNL marker gives the height later.
    ASSERT_TRUE(write_file(dir / "no_lines.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x00\x08\x03"
                                                            "\x01\x11\x00\x02\x11\x00\x03\x11\x00\xFF\xD9",
                                                            23)));
    // Every case must be refused before any byte is written; only the last asks for a reference,
    // so only its /F entry can be too long.
    const std::vector<std::pair<const char*, ImageCall>> cases = {
        {"a frame of 0 lines", {dir / "no_lines.jpg"}},
        {"not named .jpg or .jpeg", {dir / "photo.jpe"}},
        {"missing file", {dir / "missing.jpg"}},
        {"not a JPEG", {dir / "text.jpg"}},
        {"empty file", {dir / "empty.jpg"}},
        {"a folder", {dir.path() + "/"}},
        {"file entry too long", {dir / long_name, 0, 1}},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(name);
        // Each case begins a fresh document over the same output path, so what one case leaves
        // does not reach the next.
        PageEntry page{};
        page.width = page.height = 10;
        PdfDocumentSpec spec;
        const std::u16string out = wide(pdf);
        spec.output_path = out.c_str();
        spec.title = u"refused";
        spec.page_count = 1;
        spec.image_count = 1;
        spec.shared_page = 1;
        spec.pages = &page;
        ASSERT_EQ(1, pdf_begin_document(&spec));
        // The empty content stream takes the object a page's content would, so the image call
        // comes at the same point as in write_document.
        pdf_write_stream_object("<< /Length %ld >>", "", 0);
        // The writer's position and current object number, read from pdf_writer, must be unchanged
        // after the refused call.
        const long offset = pdf_writer.offset;
        const int object = pdf_writer.current_object;
        EXPECT_EQ(0, pdf_write_jpeg_image(wide(call.path).c_str(), call.mask_offset, call.by_reference,
                                                      call.profile_object));
        EXPECT_EQ(0, pdf_writer.ok) << "a refused image must fail the document";
        EXPECT_EQ(offset, pdf_writer.offset) << "nothing may be written";
        EXPECT_EQ(object, pdf_writer.current_object) << "no object number may be taken";
        EXPECT_EQ(0, pdf_end_document());
        // Ending a document whose image was refused gives 0 and writes no cross-reference table.
        EXPECT_EQ(std::string::npos, read_file(pdf).find("xref")) << "a failed document has no cross-reference table";
    }
}

TEST_F(JpegImage, NothingIsWrittenOnceTheDocumentFailed) {
    ASSERT_TRUE(write_jpeg(dir / "photo.jpg", JpegOptions{}));
    PageEntry page{};
    page.width = page.height = 10;
    PdfDocumentSpec spec;
    const std::u16string out = wide(pdf);
    spec.output_path = out.c_str();
    spec.title = u"failed";
    spec.page_count = 1;
    spec.image_count = 1;
    spec.shared_page = 1;
    spec.pages = &page;
    ASSERT_EQ(1, pdf_begin_document(&spec));
    pdf_writer.ok = 0;  // as after a failed write
    const long offset = pdf_writer.offset;
    // Both the embedded and the by-reference paths must stop on the failed state; the profile
    // argument is left at its default.
    for (int by_reference : {0, 1}) {
        EXPECT_EQ(0, pdf_write_jpeg_image(wide(dir / "photo.jpg").c_str(), 0, by_reference));
        EXPECT_EQ(offset, pdf_writer.offset);
    }
    EXPECT_EQ(0, pdf_end_document());
}

}  // namespace
