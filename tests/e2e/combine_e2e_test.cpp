// combine end to end: folders of photographs made at test time become documents
// that independent readers accept, and those documents become folders again,
// byte for byte.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/icc_fixture.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_objects.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& s) { return plat::utf8_to_utf16(s); }

RunResult combine(const std::vector<std::string>& args, const std::string& cwd = "") {
    std::vector<std::string> argv = {suite_program("combine")};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, cwd);
}

std::string photo(int width, int height, unsigned seed, int components = 3) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.components = components;
    options.seed = seed;
    options.noise = true;
    return make_jpeg(options);
}

// Names sorted as combine sorts them: UTF-16 code unit by code unit.
std::vector<std::string> in_code_unit_order(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return wide(a) < wide(b); });
    return names;
}

// Widths and heights of the images, in page order, as pdfimages lists them.
std::vector<std::pair<int, int>> image_sizes(const std::string& pdf) {
    std::istringstream in(pdfimages_list(pdf));
    std::vector<std::pair<int, int>> sizes;
    std::string line;
    std::getline(in, line);  // column names
    std::getline(in, line);  // rule
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int page = 0, number = 0, width = 0, height = 0;
        std::string type;
        if (fields >> page >> number >> type >> width >> height) sizes.emplace_back(width, height);
    }
    return sizes;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}

class CombineTest : public ::testing::Test {
protected:
    TempDir dir_;
};

// ---- The round trip ------------------------------------------------------------------

TEST_F(CombineTest, FolderBecomesDocumentAndDocumentBecomesTheSameFiles) {
    const std::string folder = dir_ / "trip.2003";
    ASSERT_TRUE(plat::dir_create(wide(folder).c_str()));
    // Accepted: JPEGs whose names test the order and the text paths, a grey and
    // a CMYK one among them.
    const std::vector<std::string> accepted = {"B.jpg",         "a.jpg",       "a.jpeg",        "img10.jpg",
                                               "img2.jpg",      "IMG (1).jpg", "旅行の写真.jpg", "café crème.JPG",
                                               "Ünïcödé.jpeg",  "paren).jpg",  "grey.jpg",      "cmyk.jpg"};
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        // Each photo its own size, so that the pages show which photo they hold.
        const int components = accepted[i] == "grey.jpg" ? 1 : accepted[i] == "cmyk.jpg" ? 4 : 3;
        contents.push_back(photo(20 + 3 * static_cast<int>(i), 10 + static_cast<int>(i), static_cast<unsigned>(i + 1),
                                 components));
        ASSERT_TRUE(write_file(folder + "/" + accepted[i], contents.back()));
    }
    // Left out: a JPEG behind the wrong extension, a PNG behind the right one,
    // and a text file.
    ASSERT_TRUE(write_file(folder + "/x.jpgg", photo(30, 30, 52)));
    ASSERT_TRUE(write_file(folder + "/y.jpg", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)));
    ASSERT_TRUE(write_file(folder + "/notes.txt", "not a photo"));

    RunResult run = combine({folder});
    EXPECT_TRUE(error_lines(run).empty()) << joined(error_lines(run));
    const std::string pdf = dir_ / "trip.pdf";
    ASSERT_TRUE(file_exists(pdf)) << "trip.2003 should give trip.pdf beside it";
    ASSERT_TRUE(PassesIndependentReaders(pdf));
    EXPECT_EQ(pdfinfo_field(pdf, "Title"), "trip");
    EXPECT_EQ(pdfinfo_field(pdf, "Pages"), std::to_string(accepted.size()));

    const std::vector<std::string> order = in_code_unit_order(accepted);
    EXPECT_EQ(order.front(), "B.jpg");
    EXPECT_EQ(qpdf_page_labels(pdf), order) << "labels in code-unit order, as qpdf reads them";
    std::vector<std::pair<int, int>> expected_sizes;
    for (const std::string& name : order) {
        std::size_t i = std::find(accepted.begin(), accepted.end(), name) - accepted.begin();
        expected_sizes.emplace_back(20 + 3 * static_cast<int>(i), 10 + static_cast<int>(i));
    }
    EXPECT_EQ(image_sizes(pdf), expected_sizes) << "page i shows the photo labelled i";
    // The first page, B.jpg, is 20 x 10 pixels without density: 20 x 10 points.
    const std::string bytes = read_file(pdf);
    EXPECT_EQ(count_occurrences(bytes, "<< /Length 34 >>\rstream\r\nq 20.00 0 0 10.00 0 0 cm /Im0 Do Q\rendstream"), 1u);
    EXPECT_EQ(count_occurrences(bytes, "/MediaBox [ 0 0 20.00 10.00 ]"), 1u);
    // The default profile beside the program colours every page, and every
    // colour image names it; the grey and the CMYK photo name the data
    // folder's profiles of their colour spaces, stored after the images in the
    // order of the pages that first need them (cmyk.jpg before grey.jpg).
    EXPECT_EQ(count_occurrences(bytes, "/ColorSpace << /DefaultRGB [ /ICCBased 4 0 R ] >>"), 1u);
    const int n = static_cast<int>(accepted.size());
    const int first_image = 5 + 2 * n, first_extra = first_image + n;
    EXPECT_EQ(count_occurrences(bytes, "/ColorSpace [ /ICCBased 4 0 R ]\r"), accepted.size() - 2);
    const auto image_of = [&](const std::string& name) {
        const int page = static_cast<int>(std::find(order.begin(), order.end(), name) - order.begin());
        return pdf_object_text(bytes, first_image + page);
    };
    EXPECT_NE(image_of("grey.jpg").find("/ColorSpace [ /ICCBased " + std::to_string(first_extra + 1) + " 0 R ]\r"),
              std::string::npos)
        << image_of("grey.jpg").substr(0, 200);
    EXPECT_NE(image_of("cmyk.jpg").find("/ColorSpace [ /ICCBased " + std::to_string(first_extra) +
                                        " 0 R ] /Decode [ 1 0 1 0 1 0 1 0 ]\r"),
              std::string::npos)
        << image_of("cmyk.jpg").substr(0, 200);
    EXPECT_EQ(pdf_object_text(bytes, first_extra).find(" 0 obj\r<< /N 4 /Length "), std::to_string(first_extra).size());
    EXPECT_EQ(pdf_object_text(bytes, first_extra + 1).find(" 0 obj\r<< /N 1 /Length "),
              std::to_string(first_extra + 1).size());
    EXPECT_EQ(pdf_trailer_size(bytes), first_extra + 2);
    EXPECT_FALSE(pdfinfo_field(pdf, "Subject").empty()) << "the profile's description is the subject";

    // And back: a new folder "trip" beside the document.
    RunResult back = combine({pdf});
    EXPECT_TRUE(error_lines(back).empty()) << joined(error_lines(back));
    const std::string restored = dir_ / "trip";
    std::vector<std::string> sorted_names = accepted;
    std::sort(sorted_names.begin(), sorted_names.end());
    EXPECT_EQ(list_folder(restored), sorted_names) << "the accepted photos, under the same names, and nothing else";
    for (std::size_t i = 0; i < accepted.size(); ++i)
        EXPECT_TRUE(read_file(restored + "/" + accepted[i]) == contents[i])
            << accepted[i] << " should come back byte for byte";

    // A document named Report.PDF goes into a folder Report.
    ASSERT_TRUE(write_file(dir_ / "Report.PDF", read_file(pdf)));
    RunResult upper = combine({dir_ / "Report.PDF"});
    EXPECT_TRUE(error_lines(upper).empty()) << joined(error_lines(upper));
    EXPECT_EQ(list_folder(dir_ / "Report").size(), accepted.size());
}

// On Linux a backslash is an ordinary character of a name: a photo named so
// comes back under its own name, never over another one's.
TEST_F(CombineTest, ABackslashIsPartOfANameThereAndBack) {
    const std::vector<std::string> names = {"2023\\beach.jpg", "beach.jpg", "x\\y.jpg"};
    ASSERT_TRUE(plat::dir_create(wide(dir_ / "trip").c_str()));
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(write_file(dir_ / ("trip/" + names[i]), photo(20, 10 + static_cast<int>(i), static_cast<unsigned>(i + 1))));
    const RunResult made = run_command({suite_program("combine"), dir_ / "trip"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    ASSERT_TRUE(PassesIndependentReaders(dir_ / "trip.pdf"));
    ASSERT_TRUE(plat::dir_create(wide(dir_ / "back").c_str()));
    std::filesystem::rename(dir_ / "trip.pdf", dir_ / "back/trip.pdf");

    const RunResult run = run_command({suite_program("combine"), dir_ / "back/trip.pdf"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(list_folder(dir_ / "back/trip"), names);
    for (const std::string& name : names)
        EXPECT_TRUE(read_file(dir_ / ("back/trip/" + name)) == read_file(dir_ / ("trip/" + name))) << name;
}

TEST_F(CombineTest, ThreeHundredAndOnePhotosGiveThreeHundredPages) {
    const std::string folder = dir_ / "many.photos";
    ASSERT_TRUE(plat::dir_create(wide(folder).c_str()));
    const std::string small = photo(8, 8, 7);
    std::vector<std::string> names;
    for (int i = 0; i < 301; ++i) {
        names.push_back("p" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(write_file(folder + "/" + names.back(), small));
    }
    RunResult run = combine({folder});
    // The document is written, and the folder named for the photo it leaves out.
    EXPECT_EQ(error_lines(run), std::vector<std::string>{"Combine Error: " + folder +
                                                         ": more than 300 photographs, the first 300 by name taken"});
    EXPECT_EQ(run.exit_code, 1);
    const std::string pdf = dir_ / "many.pdf";
    ASSERT_TRUE(PassesIndependentReaders(pdf));
    EXPECT_EQ(pdfinfo_field(pdf, "Pages"), "300");
    std::vector<std::string> labels = qpdf_page_labels(pdf);
    // The first 300 in name order, whatever order the folder lists them in.
    std::vector<std::string> first_300 = names;
    std::sort(first_300.begin(), first_300.end());
    first_300.resize(300);
    EXPECT_EQ(labels, first_300);

    RunResult back = combine({pdf});
    EXPECT_TRUE(error_lines(back).empty()) << joined(error_lines(back));
    std::vector<std::string> sorted_labels = labels;
    std::sort(sorted_labels.begin(), sorted_labels.end());
    EXPECT_EQ(list_folder(dir_ / "many"), sorted_labels);
}

// ---- Profiles ---------------------------------------------------------------------------

std::string data_profile(const char* name) { return read_file(std::string(SUITE_SOURCE_DIR) + "/data/" + name); }

// The sRGB profile made distinct by a number in its creation date field: the
// same colours, other bytes.
std::string profile_variant(std::uint32_t number) {
    std::string profile = data_profile("sRGB.icc");
    put_be32(profile, 24, number);
    return profile;
}

std::string photo_with_profile(unsigned seed, const std::string& profile, int components = 3) {
    JpegOptions options;
    options.width = 16;
    options.height = 8;
    options.components = components;
    options.seed = seed;
    options.icc_profile = profile;
    return make_jpeg(options);
}

// Each photo names its own profile; photos that share one share its stream,
// one identical to the page's names the page's, and a profile of another colour
// space than its photo's is passed over for the data folder's.
TEST_F(CombineTest, EachPhotoNamesItsOwnProfileStoredOnce) {
    const std::string folder = dir_ / "phone";
    ASSERT_TRUE(plat::dir_create(wide(folder).c_str()));
    const std::string x = profile_variant(1), y = profile_variant(2);
    const std::vector<std::pair<std::string, std::string>> photos = {
        {"a.jpg", photo_with_profile(1, x)},          {"b.jpg", photo_with_profile(2, y)},
        {"c.jpg", photo_with_profile(3, x)},          {"d.jpg", photo_with_profile(4, data_profile("sRGB.icc"))},
        {"e.jpg", photo_with_profile(5, "")},         {"f.jpg", photo_with_profile(6, x, 1)},
        {"g.jpg", photo_with_profile(7, y)},
    };
    for (const auto& [name, bytes] : photos) ASSERT_TRUE(write_file(folder + "/" + name, bytes));

    const RunResult run = combine({folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string pdf = dir_ / "phone.pdf";
    ASSERT_TRUE(PassesIndependentReaders(pdf));
    const std::string bytes = read_file(pdf);
    // 7 pages: images 19 to 25, then x, y and the data folder's grey profile.
    const int first_image = 19;
    const std::vector<int> named = {26, 27, 26, 4, 4, 28, 27};
    for (std::size_t i = 0; i < named.size(); ++i)
        EXPECT_NE(pdf_object_text(bytes, first_image + static_cast<int>(i))
                      .find("/ColorSpace [ /ICCBased " + std::to_string(named[i]) + " 0 R ]\r"),
                  std::string::npos)
            << photos[i].first << " should name object " << named[i];
    EXPECT_EQ(pdf_stream_data(pdf_object_text(bytes, 26)), x);
    EXPECT_EQ(pdf_stream_data(pdf_object_text(bytes, 27)), y);
    EXPECT_EQ(pdf_stream_data(pdf_object_text(bytes, 28)), data_profile("sGray.icc"));
    EXPECT_EQ(pdf_trailer_size(bytes), 29);

    // The photos come back byte for byte, profiles and all.
    ASSERT_TRUE(write_file(dir_ / "back.pdf", bytes));
    const RunResult back = combine({dir_ / "back.pdf"});
    EXPECT_TRUE(error_lines(back).empty()) << back.err;
    for (const auto& [name, photo_bytes] : photos)
        EXPECT_TRUE(read_file(dir_ / "back/" + name) == photo_bytes) << name << " should come back byte for byte";
}

// 300 photos, each with a profile of its own, fit one document.
TEST_F(CombineTest, ThreeHundredPhotosOfThreeHundredProfiles) {
    const std::string folder = dir_ / "many";
    ASSERT_TRUE(plat::dir_create(wide(folder).c_str()));
    std::vector<std::string> contents;
    for (int i = 0; i < 300; ++i) {
        contents.push_back(photo_with_profile(static_cast<unsigned>(i), profile_variant(static_cast<std::uint32_t>(i))));
        char name[16];
        std::snprintf(name, sizeof name, "p%03d.jpg", i);
        ASSERT_TRUE(write_file(folder + "/" + name, contents.back()));
    }
    const RunResult run = combine({folder});
    EXPECT_TRUE(error_lines(run).empty()) << run.err;
    const std::string pdf = dir_ / "many.pdf";
    ASSERT_TRUE(PassesIndependentReaders(pdf));
    const std::string bytes = read_file(pdf);
    EXPECT_EQ(pdf_trailer_size(bytes), 3 * 300 + 5 + 300);
    EXPECT_EQ(pdf_stream_data(pdf_object_text(bytes, 3 * 300 + 5 + 299)), profile_variant(299));
    ASSERT_TRUE(write_file(dir_ / "back.pdf", bytes));
    ASSERT_TRUE(error_lines(combine({dir_ / "back.pdf"})).empty());
    EXPECT_TRUE(read_file(dir_ / "back/p299.jpg") == contents.back());
}

// ---- Arguments -------------------------------------------------------------------------

TEST_F(CombineTest, RelativeArgumentsMeanWhatTheyMeantAtTheStart) {
    for (const char* name : {"one.d", "two.d"}) {
        ASSERT_TRUE(plat::dir_create(wide(dir_ / name).c_str()));
        ASSERT_TRUE(write_file(dir_ / name + "/p.jpg", photo(16, 16, 3)));
    }
    // Two relative folders, one with a trailing separator; then both documents.
    RunResult run = combine({"one.d", "two.d/"}, dir_.path());
    EXPECT_TRUE(error_lines(run).empty()) << joined(error_lines(run));
    EXPECT_TRUE(file_exists(dir_ / "one.pdf"));
    EXPECT_TRUE(file_exists(dir_ / "two.pdf"));
    EXPECT_FALSE(file_exists(dir_ / "one.d/one.pdf")) << "the document goes beside the folder, not into it";
    ASSERT_TRUE(PassesIndependentReaders(dir_ / "two.pdf"));

    ASSERT_TRUE(write_file(dir_ / "unrelated.txt", "text"));
    RunResult back = combine({"one.pdf", "unrelated.txt", "nothing-here", "two.pdf"}, dir_.path());
    EXPECT_EQ(error_lines(back), std::vector<std::string>{"Combine Error: nothing-here: does not exist"})
        << "other files are ignored without a message, a name that finds nothing is not";
    EXPECT_EQ(list_folder(dir_ / "one"), (std::vector<std::string>{"p.jpg"}));
    EXPECT_EQ(list_folder(dir_ / "two"), (std::vector<std::string>{"p.jpg"}));
}

TEST_F(CombineTest, AnExistingDocumentIsReplaced) {
    const std::string folder = dir_ / "album";
    ASSERT_TRUE(plat::dir_create(wide(folder).c_str()));
    ASSERT_TRUE(write_file(folder + "/p.jpg", photo(16, 16, 3)));
    ASSERT_TRUE(write_file(dir_ / "album.pdf", earlier_document(std::string(100000, 'x'))));
    RunResult run = combine({folder});
    EXPECT_TRUE(error_lines(run).empty()) << joined(error_lines(run));
    EXPECT_TRUE(PassesIndependentReaders(dir_ / "album.pdf"));
}

// Taking a document apart writes each stream from the mapped document and lets the
// pages go once written, so memory does not grow with the document: a 64 MiB
// photo comes back while combine stays far below that size.
TEST_F(CombineTest, TakingABigDocumentApartKeepsMemorySmall) {
    const std::string folder = dir_ / "big";
    ASSERT_TRUE(plat::dir_create(wide(folder).c_str()));
    // Bytes after the end-of-image marker belong to the file and travel with it.
    // The file is written piece by piece: a forked child counts the memory of the
    // test process, which must stay small itself.
    {
        std::ofstream out(folder + "/huge.jpg", std::ios::binary);
        out << photo(64, 48, 7);
        std::string piece(1 << 20, '\0');
        for (int i = 0; i < 64; ++i) {
            for (std::size_t j = 0; j < piece.size(); ++j) piece[j] = static_cast<char>((i * 7 + j * 131) >> 3);
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        }
        ASSERT_TRUE(out.good());
    }
    ASSERT_TRUE(error_lines(combine({folder})).empty());
    ASSERT_EQ(std::rename((folder + "/huge.jpg").c_str(), (dir_ / "original.jpg").c_str()), 0);
    ASSERT_TRUE(plat::dir_remove(wide(folder).c_str()));

    RunResult run = combine({dir_ / "big.pdf"});
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);  // the largest child so far, in KiB
    EXPECT_TRUE(error_lines(run).empty()) << joined(error_lines(run));
    EXPECT_TRUE(read_file(folder + "/huge.jpg") == read_file(dir_ / "original.jpg"))
        << "the photo must come back byte for byte";
    EXPECT_LT(children.ru_maxrss, 24 * 1024) << "peak resident size of combine, KiB";
    EXPECT_TRUE(PassesIndependentReaders(dir_ / "big.pdf"));
}

// ---- Bad and foreign input -------------------------------------------------------------

TEST_F(CombineTest, EachBadArgumentGivesOneMessageAndTheRunGoesOn) {
    // A good document to damage, and a folder to make it from.
    const std::string good_folder = dir_ / "good";
    ASSERT_TRUE(plat::dir_create(wide(good_folder).c_str()));
    ASSERT_TRUE(write_file(good_folder + "/a.jpg", photo(64, 64, 1)));
    ASSERT_TRUE(write_file(good_folder + "/b.jpg", photo(64, 64, 2)));
    ASSERT_TRUE(error_lines(combine({good_folder})).empty());
    const std::string suite_pdf = read_file(dir_ / "good.pdf");
    ASSERT_GT(suite_pdf.size(), 1000u);

    // A folder without JPEGs, and one whose only JPEG has no lines: that one is
    // named with its reason, then the folder with its own.
    ASSERT_TRUE(plat::dir_create(wide(dir_ / "empty").c_str()));
    ASSERT_TRUE(write_file(dir_ / "empty/readme.txt", "nothing"));
    ASSERT_TRUE(plat::dir_create(wide(dir_ / "greys").c_str()));
    ASSERT_TRUE(write_file(dir_ / "greys/g1.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x00\x10\x03"
                                                              "\x01\x11\x00\x02\x11\x01\x03\x11\x01\xFF\xD9",
                                                              23)));
    // A document of another producer: qpdf rewrites ours.
    ASSERT_EQ(run_command({"qpdf", dir_ / "good.pdf", dir_ / "foreign.pdf"}).exit_code, 0);
    // A document whose target folder exists, with something in it.
    ASSERT_TRUE(write_file(dir_ / "exists.pdf", suite_pdf));
    ASSERT_TRUE(plat::dir_create(wide(dir_ / "exists").c_str()));
    ASSERT_TRUE(write_file(dir_ / "exists/keep.txt", "keep"));
    // A document whose target path is a file.
    ASSERT_TRUE(write_file(dir_ / "isfile.pdf", suite_pdf));
    ASSERT_TRUE(write_file(dir_ / "isfile", "a file"));
    // A truncated copy, and one with a byte of the cross-reference table changed
    // (the catalog's offset made too large for 32 bits).
    ASSERT_TRUE(write_file(dir_ / "truncated.pdf", suite_pdf.substr(0, suite_pdf.size() / 2)));
    std::string changed = suite_pdf;
    std::size_t entry = changed.rfind("0000000000 65535 f \r");
    ASSERT_NE(entry, std::string::npos);
    ASSERT_EQ(changed.substr(entry + 20, 10), "0000000016");
    changed[entry + 20] = '9';
    ASSERT_TRUE(write_file(dir_ / "xref.pdf", changed));
    // A folder of one good photo after all of them: the run goes on.
    ASSERT_TRUE(plat::dir_create(wide(dir_ / "last").c_str()));
    ASSERT_TRUE(write_file(dir_ / "last/p.jpg", photo(16, 16, 9)));

    RunResult run = combine({dir_ / "empty", dir_ / "greys", dir_ / "foreign.pdf", dir_ / "exists.pdf",
                             dir_ / "isfile.pdf", dir_ / "missing.pdf", dir_ / "truncated.pdf", dir_ / "xref.pdf",
                             dir_ / "last"});
    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> expected = {
        "Combine Error: " + dir_ / "empty: no photographs in the folder",
        "Combine Error: " + dir_ / "greys/g1.jpg: a JPEG that PDF cannot carry",
        "Combine Error: " + dir_ / "greys: no photographs in the folder",
        "Combine Error: " + dir_ / "foreign.pdf: not a document of this suite",
        "Combine Error: " + dir_ / "exists: the folder already exists",
        "Combine Error: " + dir_ / "isfile: the folder already exists",
        "Combine Error: " + dir_ / "missing.pdf: does not exist",
        "Combine Error: " + dir_ / "truncated.pdf: not a document of this suite",
        "Combine Error: " + dir_ / "xref.pdf: not a document of this suite",
    };
    EXPECT_EQ(error_lines(run), expected) << "got:\n" << joined(error_lines(run));

    EXPECT_FALSE(file_exists(dir_ / "empty.pdf")) << "no document is begun without photos";
    EXPECT_FALSE(file_exists(dir_ / "greys.pdf"));
    for (const char* removed : {"foreign", "missing", "truncated", "xref"})
        EXPECT_FALSE(file_exists(dir_ / removed)) << "the new folder " << removed << " is removed again";
    EXPECT_EQ(list_folder(dir_ / "exists"), (std::vector<std::string>{"keep.txt"})) << "untouched";
    EXPECT_EQ(read_file(dir_ / "isfile"), "a file");
    EXPECT_TRUE(PassesIndependentReaders(dir_ / "last.pdf"));
}

// ---- The overwrite question ----------------------------------------------------------------

// A document of the suite's layout whose two pages carry the same label, as no
// folder can give: the second page meets the file the first one wrote.
void write_twin_document(const std::string& path, const std::string& first, const std::string& second) {
    PageEntry pages[2] = {};
    for (PageEntry& page : pages) {
        page.width = 16;
        page.height = 16;
        plat::wide_copy(page.name, kPageNameUnits, u"a.jpg");
    }
    std::u16string output = wide(path);
    PdfDocumentSpec spec;
    spec.output_path = output.c_str();
    spec.title = u"twins";
    spec.page_count = 2;
    spec.image_count = 2;
    spec.pages = pages;
    ASSERT_TRUE(pdf_begin_document(&spec));
    for (int i = 0; i < 2; ++i) {
        std::string content = "q 16.00 0 0 16.00 0 0 cm /Im" + std::to_string(i) + " Do Q";
        pdf_write_stream_object("<< /Length %ld >>", content.data(), static_cast<long>(content.size()));
    }
    for (const std::string* jpeg : {&first, &second}) {
        pdf_begin_object();
        pdf_printf("<<\r/Type /XObject\r/Subtype /Image\r/Width 16 /Height 16\r/BitsPerComponent 8\r"
                   "/ColorSpace /DeviceRGB\r/Filter /DCTDecode\r/Length %ld\r>>\rstream\r\n",
                   static_cast<long>(jpeg->size()));
        pdf_write_bytes(jpeg->data(), jpeg->size());
        pdf_printf("\rendstream");
        pdf_end_object();
    }
    ASSERT_EQ(pdf_end_document(), 1);
    ASSERT_TRUE(PassesIndependentReaders(path));
}

TEST_F(CombineTest, ARepeatedLabelFailsTheDocumentWithoutAQuestionAndKeepsTheFirstFile) {
    // The target folder is new: the only file that could be met is one this
    // document wrote itself, which is never worth a question or a replacement.
    const std::string first = photo(16, 16, 1), second = photo(16, 16, 2);
    write_twin_document(dir_ / "twins.pdf", first, second);
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "on a terminal" : "without a terminal");
        std::filesystem::remove_all(dir_ / "twins");
        RunResult run = terminal ? run_on_terminal({suite_program("combine"), dir_ / "twins.pdf"}, "[y/N]", "y\n")
                                 : combine({dir_ / "twins.pdf"});
        EXPECT_EQ(run.err.find("[y/N]"), std::string::npos) << "no question: " << run.err;
        EXPECT_NE(run.err.find("Combine Error: " + dir_ / "twins.pdf"), std::string::npos) << run.err;
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_TRUE(read_file(dir_ / "twins/a.jpg") == first) << "the first page's file stays whole";
        EXPECT_EQ(list_folder(dir_ / "twins"), std::vector<std::string>{"a.jpg"});
    }
}

}  // namespace
