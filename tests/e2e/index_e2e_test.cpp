// index run as a program: folders of photos in, contact sheets of embedded
// thumbnails out, each thumbnail a link to its photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/exif_fixture.h"
#include "tests/support/files.h"
#include "tests/support/hostile_jpeg.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/pdf_objects.h"
#include "tests/support/pdfjs.h"
#include "tests/support/reader_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

RunResult run_index(const std::vector<std::string>& folders, const std::string& cwd = "",
                    const std::string& program = suite_program("index")) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), folders.begin(), folders.end());
    return run_command(argv, cwd);
}

void add_photo(const std::string& path, int width = 64, int height = 48, int components = 3) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.components = components;
    options.jfif = components != 4;
    ASSERT_TRUE(write_jpeg(path, options)) << path;
}

// A folder of `count` landscape photos named p00.jpg, p01.jpg, ...
void add_photos(const std::string& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%02d.jpg", i);
        add_photo(folder + "/" + name);
    }
}

// The captions of a page's content, in the order they are drawn.
std::vector<std::string> captions(const std::string& content) {
    std::vector<std::string> out;
    for (std::size_t at = content.find(" Td ("); at != std::string::npos; at = content.find(" Td (", at + 1)) {
        const std::size_t end = content.find(") Tj ET", at);
        out.push_back(content.substr(at + 5, end - at - 5));
    }
    return out;
}

// A copy of index in a folder of its own, without the data folder beside it.
std::string index_without_profile(const TempDir& dir) {
    const std::string copy = dir / "bin/index";
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::copy_file(suite_program("index"), copy);
    return copy;
}

TEST(IndexProgramTest, FortyOnePhotosMakeTwoPagesWithTheProfile) {
    TempDir dir;
    add_photos(dir / "trip", 41);
    const RunResult run = run_index({dir / "trip"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = dir / "trip/index.pdf";
    ASSERT_TRUE(file_exists(path));
    EXPECT_TRUE(PassesIndependentReaders(path));
    EXPECT_EQ(pdfinfo_field(path, "Pages"), "2");
    EXPECT_EQ(pdfinfo_field(path, "Title"), "trip");
    EXPECT_EQ(pdfinfo_field(path, "Page size"), "841.89 x 595.28 pts (A4)");
    EXPECT_EQ(qpdf_page_labels(path), (std::vector<std::string>{"trip", "trip"}));

    const std::string pdf = read_file(path);
    ASSERT_NE(pdf_object_text(pdf, 7).find("/N 3"), std::string::npos) << "object 7 is not the ICC profile";
    EXPECT_EQ(pdf_trailer_size(pdf), 53 + 41 + 1) << "41 link annotations after the images, then Helvetica";
    EXPECT_NE(pdf_object_text(pdf, 3).find("/Subtype /Type0"), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 6).find("/Kids [ 8 0 R 9 0 R ]"), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 6).find("/DefaultRGB [ /ICCBased 7 0 R ]"), std::string::npos);
    // Helvetica for Latin captions comes last, so that it renumbers nothing.
    EXPECT_NE(pdf_object_text(pdf, 6).find("/Font << /F0 3 0 R /F1 94 0 R >>"), std::string::npos);
    EXPECT_EQ(pdf_object_text(pdf, 94),
              "94 0 obj\r<<\r/Type /Font\r/Subtype /Type1\r/BaseFont /Helvetica\r/Encoding /WinAnsiEncoding\r>>\r"
              "endobj\r");
    for (int page = 8; page <= 9; ++page) {
        EXPECT_NE(pdf_object_text(pdf, page).find("/Contents " + std::to_string(page + 2) + " 0 R"), std::string::npos);
        EXPECT_NE(pdf_object_text(pdf, page).find("/MediaBox [ 0 0 841.89 595.28 ]"), std::string::npos);
    }
    // The first page links its forty thumbnails, the second the last one.
    EXPECT_NE(pdf_object_text(pdf, 8).find("/Annots [ 53 0 R 54 0 R"), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 8).find(" 92 0 R ]"), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 9).find("/Annots [ 93 0 R ]"), std::string::npos);
    const std::string first = pdf_stream_data(pdf_object_text(pdf, 10));
    EXPECT_EQ(count_occurrences(first, " Do Q\r"), 40u);
    EXPECT_EQ(pdf_stream_data(pdf_object_text(pdf, 11)),
              "q 85.04 0 0 63.78 31.18 478.35 cm /Im40 Do Q\r"
              "q 31.18 464.35 85.04 12.00 re W n BT /F1 6 Tf 31.18 466.35 Td (p40.jpg) Tj ET Q\r");
    for (int j = 0; j <= 40; ++j) {
        char name[32];
        std::snprintf(name, sizeof name, "p%02d.jpg", j);
        // The photo is smaller than a thumbnail: it keeps its size, decoded and encoded anew.
        const std::string image = pdf_object_text(pdf, 12 + j);
        EXPECT_NE(image.find("/Width 64 /Height 48\r"), std::string::npos) << "object " << 12 + j << "\n" << image;
        EXPECT_NE(image.find("/Filter /DCTDecode"), std::string::npos) << "object " << 12 + j;
        EXPECT_EQ(image.find("/F ("), std::string::npos) << "object " << 12 + j << " refers to a file";
        EXPECT_GT(pdf_stream_data(image).size(), 100u) << "object " << 12 + j << " carries no picture";
        const std::string link = pdf_object_text(pdf, 53 + j);
        EXPECT_NE(link.find("/Subtype /Link"), std::string::npos) << "object " << 53 + j;
        EXPECT_NE(link.find(std::string("/S /Launch /F << /Type /Filespec /F (") + name + ")"), std::string::npos)
            << "object " << 53 + j << "\n" << link;
    }
}

TEST(IndexProgramTest, WithoutTheProfileEveryNumberFromTheFirstPageOnIsOneLower) {
    TempDir dir;
    const std::string program = index_without_profile(dir);
    add_photos(dir / "trip", 41);
    const RunResult run = run_index({dir / "trip"}, "", program);
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = dir / "trip/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    const std::string pdf = read_file(path);
    EXPECT_EQ(pdf_trailer_size(pdf), 52 + 41 + 1);
    EXPECT_NE(pdf_object_text(pdf, 7).find("/Type /Page\r"), std::string::npos) << "object 7 is not the first page";
    EXPECT_EQ(pdf_object_text(pdf, 6).find("/ColorSpace"), std::string::npos);
    EXPECT_EQ(pdfinfo_field(path, "Subject"), "");
    EXPECT_NE(pdf_stream_data(pdf_object_text(pdf, 10)).find("/Im40 Do"), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 51).find("/Subtype /Image"), std::string::npos) << "the last thumbnail";
    EXPECT_NE(pdf_object_text(pdf, 92).find("/F (p40.jpg)"), std::string::npos) << "the last link";
}

// A colour, a grey and a CMYK photo each get a thumbnail drawn in its own
// colours: each cell's middle, in poppler, Ghostscript and pdf.js, shows what
// folio's page of the same photo shows there (the same profiles and /Decode).
TEST(IndexProgramTest, GreyAndCmykPhotosGetThumbnailsOfTheirOwnColours) {
    TempDir dir;
    const std::string folder = dir / "scans";
    std::filesystem::create_directories(folder);
    struct Flat {
        const char* name;
        int components;
        std::vector<unsigned char> value;
    } photos[] = {
        {"a-colour.jpg", 3, {200, 120, 60}},
        {"b-grey.jpg", 1, {90}},
        {"c-cmyk.jpg", 4, {230, 150, 210, 250}},  // inverted inks, as Adobe's store them
    };
    for (const Flat& flat : photos) {
        JpegOptions o;
        o.width = 64;
        o.height = 48;
        o.components = flat.components;
        o.jfif = flat.components != 4;
        o.quality = 95;
        for (int i = 0; i < o.width * o.height; ++i) o.pixels.insert(o.pixels.end(), flat.value.begin(), flat.value.end());
        ASSERT_TRUE(write_jpeg(folder + "/" + flat.name, o));
    }
    const RunResult run = run_index({folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string sheet = folder + "/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(sheet));
    EXPECT_TRUE(PassesPdfjs(sheet));
    EXPECT_EQ(count_occurrences(read_file(sheet), "/Subtype /Image"), 3u);

    const Raster poppler = render_page(sheet, 1, 72), gs = render_page_with_ghostscript(sheet, 1, 72),
                 pdfjs = pdfjs_render_page(sheet, 1, 72);
    ASSERT_GT(poppler.width, 0);
    ASSERT_GT(gs.width, 0);
    ASSERT_GT(pdfjs.width, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(photos[i].name);
        // folio's page of the photo, drawn by poppler, in its middle.
        const std::string photo = folder + "/" + photos[i].name;
        ASSERT_EQ(run_command({suite_program("folio"), photo}).exit_code, 0);
        const std::string page = photo.substr(0, photo.size() - 4) + ".pdf";
        const Raster alone = render_page(page, 1, 72);
        ASSERT_GT(alone.width, 0);
        // At 72 dpi a point is a pixel: a landscape thumbnail of the first row
        // spans x 31 to 116 (one column pitch, 99.2, further each) and y 53 to 117.
        const int x = 73 + static_cast<int>(i * 99.2), y = 85;
        for (const auto& [reader, raster] : {std::pair<const char*, const Raster&>{"poppler", poppler},
                                              {"Ghostscript", gs}, {"pdf.js", pdfjs}})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(raster.at(x, y, c), alone.at(alone.width / 2, alone.height / 2, c), 6)
                    << reader << ", channel " << c;
    }
}

TEST(IndexProgramTest, ThumbnailsKeepTheirShapeAndOrderByCodeUnits) {
    TempDir dir;
    const std::string folder = dir / "mixed";
    std::filesystem::create_directories(folder);
    add_photo(folder + "/a.jpg", 64, 48);            // landscape
    add_photo(folder + "/B.jpg", 48, 64);            // portrait
    add_photo(folder + "/IMG_2.JPEG", 50, 50);       // square
    add_photo(folder + "/IMG_10.jpg", 30, 90);       // 1:3
    add_photo(folder + "/grey.jpg", 64, 48, 1);
    add_photo(folder + "/cmyk.jpg", 64, 48, 4);
    add_photo(folder + "/photo(1).jpg", 64, 48);
    add_photo(folder + "/other.jpe", 64, 48);        // not a JPEG name for the sheet
    add_photo(folder + "/other.jpgg", 64, 48);       // matches the search, not the extension test
    ASSERT_TRUE(write_file(folder + "/broken.jpg", "not a JPEG at all"));
    ASSERT_TRUE(write_file(folder + "/notes.txt", "text"));
    const RunResult run = run_index({folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = folder + "/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));

    const std::string pdf = read_file(path);
    EXPECT_EQ(pdf_trailer_size(pdf), 27)
        << "7 fixed objects, 1 page, 1 content, 7 images, 7 links, the CMYK and the grey profile, Helvetica";
    EXPECT_NE(pdf_object_text(pdf, 26).find("/BaseFont /Helvetica"), std::string::npos) << "after the profiles";
    const std::string content = pdf_stream_data(pdf_object_text(pdf, 9));
    EXPECT_EQ(captions(content), (std::vector<std::string>{"B.jpg", "IMG_10.jpg", "IMG_2.JPEG", "a.jpg", "cmyk.jpg",
                                                           "grey.jpg", "photo\\(1\\).jpg"}));
    // Each thumbnail names the profile of its photo's colour space: the page's
    // for colour, the data folder's CMYK and grey ones after the links.
    EXPECT_NE(pdf_object_text(pdf, 10).find("/ColorSpace [ /ICCBased 7 0 R ]\r"), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 24).find("<< /N 4 /Length "), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 25).find("<< /N 1 /Length "), std::string::npos);
    EXPECT_NE(content.find("q 63.78 0 0 85.04 41.81 478.35 cm /Im0 Do Q\r"), std::string::npos) << content;
    EXPECT_NE(content.find("q 28.35 0 0 85.04 158.74 478.35 cm /Im1 Do Q\r"), std::string::npos) << content;
    EXPECT_NE(content.find("q 85.04 0 0 85.04 229.61 478.35 cm /Im2 Do Q\r"), std::string::npos) << content;
    EXPECT_NE(content.find("q 85.04 0 0 63.78 328.82 478.35 cm /Im3 Do Q\r"), std::string::npos) << content;
    EXPECT_NE(pdf_object_text(pdf, 23).find("/F (photo\\(1\\).jpg)"), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 17).find("/F (B.jpg)"), std::string::npos);
    EXPECT_NE(pdf_object_text(pdf, 10).find("/Width 48 /Height 64"), std::string::npos) << "B.jpg's thumbnail";
}

// Each link leads to its own photo as an independent reader reads it back: a
// line end in a name is escaped (a raw carriage return reads as a line feed),
// and a name whose bytes are not UTF-8 is given by those very bytes.
// pdf.js reads each caption whole from the Japanese font's Shift-JIS encoding
// (90msp-RKSJ-H, through its character maps): ASCII, kanji and full-width signs.
TEST(IndexProgramTest, PdfjsReadsEachCaptionWhole) {
    TempDir dir;
    const std::string folder = dir / "photos";
    std::filesystem::create_directories(folder);
    const std::vector<std::string> names = {"IMG_0001.jpg", utf8(u"写真.jpg"), utf8(u"東京\uff5e大阪.jpg")};
    for (const std::string& name : names) add_photo(folder + "/" + name);
    const RunResult run = run_index({folder});
    ASSERT_TRUE(error_lines(run).empty()) << run.err;
    std::string messages;
    const std::vector<std::string> pages = pdfjs_page_texts(folder + "/index.pdf", &messages);
    ASSERT_EQ(pages.size(), 1u) << "pdf.js said:\n" << messages;
    EXPECT_TRUE(messages.empty()) << "pdf.js said:\n" << messages;
    for (const std::string& name : names)
        EXPECT_NE(pages[0].find(name), std::string::npos) << "no caption " << name << " in pdf.js's text:\n" << pages[0];
}

TEST(IndexProgramTest, EveryLinkNamesItsOwnPhoto) {
    TempDir dir;
    const std::string folder = dir / "odd names";
    const std::vector<std::string> names = {"a(1).jpg", "cr\rname.jpg", "lf\nname.jpg", "crlf\r\nname.jpg",
                                            "latin1 \xE9t\xE9.jpg", "tab\tname.jpg"};
    std::filesystem::create_directories(folder);
    for (const std::string& name : names) add_photo(folder + "/" + name);
    const RunResult run = run_index({folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    ASSERT_TRUE(PassesIndependentReaders(folder + "/index.pdf"));

    const std::vector<LinkedFile> links = qpdf_link_files(folder + "/index.pdf");
    ASSERT_EQ(links.size(), names.size());
    std::vector<std::string> reached;
    for (const LinkedFile& link : links) {
        SCOPED_TRACE(link.f);
        EXPECT_TRUE(file_exists(folder + "/" + link.f)) << "/F names no photo";
        reached.push_back(link.f);
        if (link.f.find('\xE9') != std::string::npos)
            EXPECT_EQ(link.uf, "") << "no Unicode text names a file whose name is not UTF-8";
        else
            EXPECT_EQ(link.uf, link.f) << "/UF names the same photo";
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    std::sort(reached.begin(), reached.end());
    EXPECT_EQ(reached, expected) << "each photo is reached by one link";
}

// Clicked in any reader, a thumbnail opens its own photo: /F holds the bytes
// Linux names the photo by, /UF its name in Unicode, and each opens that photo
// beside the sheet, also where the code page spells two names alike (é and a
// real '?' are both "?.jpg" in CP932) or a name in other bytes (Ａ, the wave dash).
TEST(IndexProgramTest, EachLinkOpensItsOwnPhotoByFAndByUF) {
    TempDir dir;
    const std::string folder = dir / "\xE5\x86\x99\xE7\x9C\x9F";  // 写真
    const std::vector<std::string> names = {
        "\xC3\xA9.jpg",                                                     // é
        "?.jpg",
        "\xEF\xBC\xA1.jpg",                                                // Ａ (U+FF21)
        "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x80\x9C\xE5\xA4\xA7\xE9\x98\xAA.jpg",  // 東京〜大阪 (U+301C)
        "\xE5\x86\x99\xE7\x9C\x9F (1).jpg",                             // 写真 (1): escaped delimiters
    };
    std::filesystem::create_directories(folder);
    std::map<std::string, std::string> photos;  // each name's bytes, each photo its own size
    for (std::size_t i = 0; i < names.size(); ++i) {
        add_photo(folder + "/" + names[i], 40 + 8 * static_cast<int>(i), 30);
        photos[names[i]] = read_file(folder + "/" + names[i]);
    }
    // The photo a link's name opens beside the sheet, told by its bytes.
    auto opened = [&](const std::string& name) {
        const std::string bytes = read_file(folder + "/" + name);
        for (const auto& photo : photos)
            if (photo.second == bytes) return photo.first;
        return std::string("no photo");
    };
    const RunResult run = run_index({folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string sheet = folder + "/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(sheet));

    // The links are the sheet's last objects but Helvetica.
    const int first_link = pdf_trailer_size(read_file(sheet)) - 1 - static_cast<int>(names.size());
    const std::vector<LinkedFile> links = qpdf_link_files(sheet);
    ASSERT_EQ(links.size(), names.size());
    std::vector<std::string> reached;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const LinkedFile& link = links[i];
        const std::string object = std::to_string(first_link + static_cast<int>(i));
        SCOPED_TRACE("object " + object + ", /F " + link.f);
        // /UF is a text string in UTF-16BE that gives a photo's name.
        const std::string uf = mutool_string(sheet, object + "/A/F/UF");
        ASSERT_TRUE(uf.size() >= 2 && uf.size() % 2 == 0 && uf.compare(0, 2, "\xFE\xFF") == 0)
            << "/UF is no UTF-16BE text string: " << uf;
        std::u16string units;
        for (std::size_t at = 2; at < uf.size(); at += 2) {
            const auto high = static_cast<unsigned char>(uf[at]), low = static_cast<unsigned char>(uf[at + 1]);
            units += static_cast<char16_t>((high << 8) | low);
        }
        const std::string name = utf8(units);
        ASSERT_EQ(photos.count(name), 1u) << "/UF names no photo: " << name;
        EXPECT_EQ(link.uf, name) << "qpdf reads /UF as another name";
        EXPECT_EQ(opened(link.uf), name) << "what /UF opens";
        EXPECT_EQ(mutool_string(sheet, object + "/A/F/F"), link.f) << "mutool reads other bytes in /F than qpdf";
        EXPECT_EQ(opened(link.f), name) << "what /F opens";
        reached.push_back(name);
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    std::sort(reached.begin(), reached.end());
    EXPECT_EQ(reached, expected) << "each photo has a link of its own";
}

TEST(IndexProgramTest, AtMostThreeHundredPhotosOnEightPages) {
    TempDir dir;
    add_photos(dir / "many", 301);
    const RunResult run = run_index({dir / "many"});
    // The sheet is written, and the folder named for the photo it leaves out.
    EXPECT_EQ(error_lines(run), std::vector<std::string>{"Index Error: " + dir / "many" +
                                                         ": more than 300 photographs, the first 300 by name taken"});
    EXPECT_EQ(run.exit_code, 1);
    const std::string path = dir / "many/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    EXPECT_EQ(pdfinfo_field(path, "Pages"), "8");
    const std::string pdf = read_file(path);
    EXPECT_EQ(pdf_trailer_size(pdf), 7 + 8 + 8 + 300 + 300 + 1 + 1) << "and Helvetica last";
    EXPECT_EQ(count_occurrences(pdf, "/Subtype /Image"), 300u);
    EXPECT_EQ(count_occurrences(pdf, "/Subtype /Link"), 300u);
    const std::string last = pdf_stream_data(pdf_object_text(pdf, 7 + 8 + 8));
    EXPECT_EQ(count_occurrences(last, " Do Q\r"), 20u);
    EXPECT_NE(last.find("/Im299 Do"), std::string::npos);
    // Whichever 300 the folder gave, they are drawn in name order.
    std::vector<std::string> all;
    for (int page = 0; page < 8; ++page) {
        const std::vector<std::string> names = captions(pdf_stream_data(pdf_object_text(pdf, 16 + page)));
        all.insert(all.end(), names.begin(), names.end());
    }
    ASSERT_EQ(all.size(), 300u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

TEST(IndexProgramTest, AFullPageOfLongNamesIsWrittenWhole) {
    TempDir dir;
    const std::string folder = dir / "long";
    std::filesystem::create_directories(folder);
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%02d_", i);
        names.push_back(prefix + std::string(93, static_cast<char>('a' + i % 26)) + ".jpg");  // 100 characters
        add_photo(folder + "/" + names.back());
    }
    const RunResult run = run_index({folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = folder + "/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    const std::string content = pdf_stream_data(pdf_object_text(read_file(path), 9));
    EXPECT_GT(content.size(), 4096u);
    EXPECT_EQ(captions(content), names) << "a caption is missing or cut";
    EXPECT_EQ(content.substr(content.size() - 10), ") Tj ET Q\r");
    const RunResult text = run_command({"pdftotext", path, "-"});
    // Captions of 100 characters are squeezed into their columns; text
    // extraction still gives each whole (poppler reads the Japanese font's
    // underscore as a combining low line, so the part after it is looked for).
    for (const std::string& name : names) EXPECT_NE(text.out.find(name.substr(3)), std::string::npos) << name;
}

TEST(IndexProgramTest, FoldersWithoutUsablePhotosOrRoomForTheSheetAreReported) {
    TempDir dir;
    std::filesystem::create_directories(dir / "empty");
    std::filesystem::create_directories(dir / "grey");
    add_photo(dir / "grey/g1.jpg", 64, 48, 1);
    add_photo(dir / "grey/g2.jpg", 64, 48, 1);
    std::filesystem::create_directories(dir / "text");
    ASSERT_TRUE(write_file(dir / "text/a.jpg", "no JPEG here"));
    add_photos(dir / "blocked", 2);
    std::filesystem::create_directories(dir / "blocked/index.pdf");  // the sheet cannot be created
    add_photos(dir / "good", 1);
    ASSERT_TRUE(write_file(dir / "file.txt", "not a folder"));

    const RunResult run = run_index({dir / "empty", dir / "missing", dir / "grey", dir / "file.txt", dir / "text",
                                     dir / "blocked", dir / "good"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(error_lines(run), (std::vector<std::string>{
                                    "Index Error: " + dir / "empty: no photographs in the folder",
                                    "Index Error: " + dir / "missing: does not exist",
                                    "Index Error: " + dir / "text: no photographs in the folder",
                                    "Index Error: " + dir / "blocked: cannot be written (no rights, or read-only)",
                                }));
    EXPECT_FALSE(file_exists(dir / "empty/index.pdf"));
    EXPECT_TRUE(PassesIndependentReaders(dir / "grey/index.pdf")) << "grey photos are photos";
    EXPECT_FALSE(file_exists(dir / "text/index.pdf"));
    EXPECT_TRUE(is_directory(dir / "blocked/index.pdf"));
    EXPECT_TRUE(PassesIndependentReaders(dir / "good/index.pdf"));
}

TEST(IndexProgramTest, RelativeFoldersAreTakenFromWhereIndexStarted) {
    TempDir dir;
    add_photos(dir / "one", 2);
    add_photos(dir / "two", 3);
    add_photos(dir / "one/two", 1);  // what "two" would name once inside "one"
    const RunResult run = run_index({"one", "two", "./"}, dir.path());
    EXPECT_EQ(error_lines(run), std::vector<std::string>{"Index Error: ./: no photographs in the folder"}) << "the start folder holds no photos";
    ASSERT_TRUE(file_exists(dir / "one/index.pdf"));
    ASSERT_TRUE(file_exists(dir / "two/index.pdf"));
    EXPECT_FALSE(file_exists(dir / "one/two/index.pdf"));
    EXPECT_EQ(pdfinfo_field(dir / "two/index.pdf", "Pages"), "1");
    EXPECT_EQ(count_occurrences(read_file(dir / "two/index.pdf"), "/Subtype /Image"), 3u);
}

TEST(IndexProgramTest, AnEmptyArgumentNamesNoFolder) {
    TempDir dir;
    add_photos(dir.path(), 2);
    const RunResult run = run_index({""}, dir.path());
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    EXPECT_FALSE(file_exists(dir / "index.pdf")) << "an empty argument must not index the current folder";
}

TEST(IndexProgramTest, AnExistingSheetIsReplacedAndNeverIndexed) {
    TempDir dir;
    add_photos(dir / "trip", 2);
    ASSERT_TRUE(write_file(dir / "trip/index.pdf", earlier_document(std::string(100000, 'x'))));
    const RunResult run = run_index({dir / "trip/"});
    EXPECT_EQ(error_lines(run), std::vector<std::string>{}) << run.err;
    const std::string path = dir / "trip/index.pdf";
    EXPECT_TRUE(PassesIndependentReaders(path));
    EXPECT_EQ(pdfinfo_field(path, "Title"), "") << "a folder named with a final separator has an empty title";
    EXPECT_EQ(count_occurrences(read_file(path), "/Subtype /Image"), 2u);
}

TEST(IndexProgramTest, PhotosWithoutAnAreaAreNamedAndLeftOut) {
    TempDir dir;
    add_photos(dir / "odd", 1);
    // A frame header of 0 by 0 pixels and three components, then the end of the image.
    const std::string empty_frame("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x00\x00\x03"
                                  "\x01\x11\x00\x02\x11\x01\x03\x11\x01\xFF\xD9",
                                  23);
    ASSERT_TRUE(write_file(dir / "odd/zero.jpg", empty_frame));
    const RunResult run = run_index({dir / "odd"});
    EXPECT_EQ(error_lines(run),
              std::vector<std::string>{"Index Error: " + dir / "odd/zero.jpg: a JPEG that PDF cannot carry"});
    EXPECT_EQ(run.exit_code, 1);
    const std::string path = dir / "odd/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    const std::string content = pdf_stream_data(pdf_object_text(read_file(path), 9));
    EXPECT_EQ(captions(content), std::vector<std::string>{"p00.jpg"});
    EXPECT_EQ(content.find("nan"), std::string::npos) << content;
}

}  // namespace

namespace {

// The thumbnail boxes of the first row, in pixels of a render at `dpi` (y down).
struct Box {
    int left, top, right, bottom;
};
Box cell_box(int column, int dpi, int page_height) {
    const double scale = dpi / 72.0;
    const double left = 31.18110236220471 + column * 99.21259842519686, bottom = 478.3464566929134;
    return {static_cast<int>(left * scale) + 1, page_height - static_cast<int>((bottom + 85.03937) * scale) + 1,
            static_cast<int>((left + 85.03937) * scale) - 1, page_height - static_cast<int>(bottom * scale) - 1};
}

// Pixels in the box that are not white.
int marked_pixels(const Raster& r, const Box& b) {
    int n = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            if (r.at(x, y, 0) < 240 || r.at(x, y, 1) < 240 || r.at(x, y, 2) < 240) ++n;
    return n;
}

// The first page as pdftoppm, mutool and Ghostscript draw it; Ghostscript must
// not complain.
struct Render {
    const char* renderer;
    Raster raster;
};
std::vector<Render> render_in_three(const std::string& path, int dpi) {
    std::string gs_messages;
    std::vector<Render> renders = {{"pdftoppm", render_page(path, 1, dpi)},
                                   {"mutool", render_page(path, 1, dpi, true)},
                                   {"gs", render_page_with_ghostscript(path, 1, dpi, &gs_messages)}};
    for (const char* complaint : {"rror", "arning", "****"})
        EXPECT_EQ(gs_messages.find(complaint), std::string::npos) << "gs said:\n" << gs_messages;
    return renders;
}

class IndexSheetTest : public ::testing::Test {
protected:
    // Landscape and portrait photos with ASCII, Japanese and accented names,
    // one carrying the camera's own thumbnail, one large enough to be decoded
    // at a reduced scale.
    void SetUp() override {
        folder_ = dir_ / "sheet";
        std::filesystem::create_directories(folder_);
        JpegOptions large;
        large.width = 1600;
        large.height = 1200;
        ASSERT_TRUE(write_jpeg(folder_ + "/IMG_20240101_120001.jpg", large));
        add_photo(folder_ + "/写真.jpg", 48, 64);
        add_photo(folder_ + "/café crème.jpg", 64, 48);
        JpegOptions own;
        own.width = 160;
        own.height = 120;
        own.noise = true;
        camera_thumbnail_ = make_jpeg(own);
        JpegOptions body;
        body.width = 800;
        body.height = 600;
        ASSERT_TRUE(write_file(folder_ + "/with-thumbnail.jpg",
                               with_segment(make_jpeg(body), exif_thumbnail_segment(camera_thumbnail_, false))));
    }
    TempDir dir_;
    std::string folder_;
    std::string camera_thumbnail_;
};

TEST_F(IndexSheetTest, EveryThumbnailShowsInThreeRenderersWithoutAWarning) {
    const RunResult run = run_command({suite_program("index"), folder_});
    ASSERT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = folder_ + "/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    const std::string pdf = read_file(path);
    EXPECT_LT(pdf.size(), 4 * 20000u) << "under 20 KB a photo";
    EXPECT_EQ(count_occurrences(pdf, camera_thumbnail_), 1u) << "the camera's own thumbnail is copied as it is";

    const int dpi = 72;
    for (const Render& r : render_in_three(path, dpi)) {
        ASSERT_GT(r.raster.width, 0) << r.renderer << " rendered nothing";
        for (int column = 0; column < 4; ++column)
            EXPECT_GT(marked_pixels(r.raster, cell_box(column, dpi, r.raster.height)), 500)
                << r.renderer << ": the thumbnail in column " << column << " is blank";
        EXPECT_EQ(marked_pixels(r.raster, cell_box(5, dpi, r.raster.height)), 0) << r.renderer << ": column 5 is empty";
    }
}

TEST_F(IndexSheetTest, NoCaptionReachesIntoTheNextColumn) {
    add_photo(folder_ + "/IMG_20240101_120001_HDR_PANORAMA_final_version_2.jpg", 48, 64);
    const RunResult run = run_command({suite_program("index"), folder_});
    ASSERT_TRUE(error_lines(run).empty()) << run.err;
    const RunResult bbox = run_command({"pdftotext", "-bbox", folder_ + "/index.pdf", "-"});
    ASSERT_EQ(bbox.exit_code, 0);
    // Each caption is one or more words on its baseline; every word must end
    // inside the box of the column it starts in.
    int words = 0;
    for (std::size_t at = bbox.out.find("<word xMin=\""); at != std::string::npos;
         at = bbox.out.find("<word xMin=\"", at + 1), ++words) {
        const double x_min = std::atof(bbox.out.c_str() + at + 12);
        const double x_max = std::atof(bbox.out.c_str() + bbox.out.find("xMax=\"", at) + 6);
        const int column = static_cast<int>((x_min - 31.18) / 99.2126);
        const double box_right = 31.18 + column * 99.2126 + 85.04;
        EXPECT_LE(x_max, box_right + 0.05) << bbox.out.substr(at, bbox.out.find('\n', at) - at);
    }
    EXPECT_GE(words, 5);
}

TEST_F(IndexSheetTest, ADamagedPhotoStillGetsItsCellAndTheSheetIsWritten) {
    // Damaged after its header: cut short, and its scan data overwritten.
    JpegOptions options;
    options.width = 640;
    options.height = 480;
    const std::string jpeg = make_jpeg(options);
    ASSERT_TRUE(write_file(folder_ + "/cut.jpg", jpeg.substr(0, jpeg.size() / 2)));
    std::string scrambled = jpeg;
    for (std::size_t i = scrambled.find("\xFF\xDA") + 20; i + 2 < scrambled.size(); i += 7) scrambled[i] = '\xFF';
    ASSERT_TRUE(write_file(folder_ + "/scrambled.jpg", scrambled));
    const RunResult run = run_command({suite_program("index"), folder_});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = folder_ + "/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    const std::string content = pdf_stream_data(pdf_object_text(read_file(path), 9));
    const std::vector<std::string> names = captions(content);
    EXPECT_EQ(names.size(), 6u);
    EXPECT_NE(std::find(names.begin(), names.end(), "cut.jpg"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "scrambled.jpg"), names.end());
}

// Photos made to cost a decoder or a reader far more than their bytes: each
// gets its cell, drawn from the photo or left white and named with its reason,
// and every renderer draws the sheet as it would any other.
TEST(IndexHostilePhotos, EachGetsADrawnOrWhiteCellAndTheSheetRendersEverywhere) {
    TempDir dir;
    const std::string folder = dir / "hostile";
    std::filesystem::create_directories(folder);
    HostileJpeg vast;  // 20000 x 20000 declared over 600 bytes of data: nothing to draw
    vast.width = 20000;
    vast.height = 20000;
    vast.data_bytes = 600;
    ASSERT_TRUE(write_file(folder + "/a1_vast.jpg", hostile_jpeg(vast)));
    HostileJpeg scans;  // a small photo of 8000 scans: kept from the system's codec, drawn at 1/8
    scans.later_scans = 8000;
    ASSERT_TRUE(write_file(folder + "/a2_scans.jpg", hostile_jpeg(scans)));
    // Photos whose camera thumbnail readers could not draw, or only at great
    // cost: the photo itself is decoded instead.
    struct Thumbnail {
        const char* name;
        unsigned char frame;
        int precision, declared_width, declared_height;
        bool without_scan;
    };
    const Thumbnail thumbnails[] = {
        {"b1_declaring_65500.jpg", 0xC0, 8, 65500, 49125, false},
        {"b2_lossless.jpg", 0xC3, 8, 0, 0, false},
        {"b3_12bit.jpg", 0xC1, 12, 0, 0, false},
        {"b4_arithmetic.jpg", 0xC9, 8, 0, 0, false},
        {"b5_without_scan.jpg", 0xC0, 8, 0, 0, true},
    };
    JpegOptions body;
    body.width = 1600;
    body.height = 1200;
    const std::string photo = make_jpeg(body);
    for (const Thumbnail& t : thumbnails) {
        JpegOptions own;
        own.width = 160;
        own.height = 120;
        own.noise = true;
        std::string jpeg = with_frame(make_jpeg(own), t.frame, t.precision, t.declared_width, t.declared_height);
        if (t.without_scan) jpeg = without_scan(jpeg);
        ASSERT_TRUE(write_file(folder + "/" + t.name, with_segment(photo, exif_thumbnail_segment(jpeg, true))));
    }

    const RunResult run = run_command({suite_program("index"), folder});
    EXPECT_EQ(error_lines(run),
              std::vector<std::string>{"Index Error: " + folder +
                                       "/a1_vast.jpg: cannot be drawn (its picture data are missing or damaged)"});
    EXPECT_EQ(run.exit_code, 1);
    const std::string path = folder + "/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    const std::string pdf = read_file(path);
    EXPECT_LT(pdf.size(), 7 * 20000u) << "under 20 KB a photo";
    const int dpi = 72;
    for (const Render& r : render_in_three(path, dpi)) {
        ASSERT_GT(r.raster.width, 0) << r.renderer << " rendered nothing";
        EXPECT_EQ(marked_pixels(r.raster, cell_box(0, dpi, r.raster.height)), 0)
            << r.renderer << ": column 0 should be white";
        for (int column = 1; column < 7; ++column)
            EXPECT_GT(marked_pixels(r.raster, cell_box(column, dpi, r.raster.height)), 500)
                << r.renderer << ": the photo in column " << column << " is not drawn";
    }
}

TEST_F(IndexSheetTest, TheSheetIsNoDocumentToTakeApart) {
    // A sheet of one photo has one page and one image, like a folio document:
    // its links tell it apart.
    const std::string single = dir_ / "single";
    std::filesystem::create_directories(single);
    add_photo(single + "/only.jpg", 64, 48);
    ASSERT_TRUE(error_lines(run_command({suite_program("index"), single})).empty());
    std::filesystem::copy_file(single + "/index.pdf", dir_ / "sheet-copy.pdf");
    const RunResult combine = run_command({suite_program("combine"), dir_ / "sheet-copy.pdf"});
    EXPECT_EQ(error_lines(combine), std::vector<std::string>{"Combine Error: " + dir_ / "sheet-copy.pdf: not a document of this suite"});
    EXPECT_FALSE(file_exists(dir_ / "sheet-copy")) << "the new folder is removed again";
    const RunResult veil = run_command({suite_program("veil"), single + "/index.pdf"});
    EXPECT_EQ(error_lines(veil), std::vector<std::string>{"Veil Error: " + single + "/index.pdf: not a document of this suite"});
    EXPECT_EQ(list_folder(single), (std::vector<std::string>{"index.pdf", "only.jpg"}));
}

}  // namespace

// Every caption copies as it reads in every reader: Latin runs are set in
// Helvetica (WinAnsi), so poppler too gives `_` and `é` back exactly; Japanese
// runs in the Japanese font, whose encoding's own Unicode mapping each reader
// knows. A wave dash typed on Linux is shown as the code page's ～ (0x8160);
// readers differ on the character they give for that code.
TEST(IndexProgramTest, ReadersExtractEveryCaptionAsItIsShown) {
    TempDir dir;
    const std::string folder = dir / "names";
    std::filesystem::create_directories(folder);
    const std::vector<std::string> plain = {"IMG_0001.jpg", utf8(u"写真_01.jpg"), utf8(u"café crème.jpg")};
    const std::string wave = utf8(u"東京\u301C大阪.jpg");
    for (const std::string& name : plain) add_photo(folder + "/" + name);
    add_photo(folder + "/" + wave);
    const RunResult run = run_index({folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string path = folder + "/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(path));
    EXPECT_TRUE(PassesPdfjs(path));
    for (const ReaderText& r : texts_of_three_readers(path)) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(r.read) << r.messages;
        for (const std::string& name : plain)
            EXPECT_NE(r.text.find(name), std::string::npos) << "no caption " << name << " in:\n" << r.text;
        // poppler maps 90msp-RKSJ-H's 0x8160 to U+301C, mupdf and pdf.js to U+FF5E.
        const std::string shown = utf8(r.reader == TextReader::poppler ? u"東京\u301C大阪.jpg" : u"東京\uFF5E大阪.jpg");
        EXPECT_NE(r.text.find(shown), std::string::npos) << "no caption " << shown << " in:\n" << r.text;
    }
}
