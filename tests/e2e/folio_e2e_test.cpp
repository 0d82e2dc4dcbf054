// folio end to end: real photographs made at test time, the real program, and
// readers we did not write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(SUITE_SOURCE_DIR) + "/data/";
// The description texts of the profiles used below; a test expects the text of whichever profile
// was embedded as the document's Subject.
const char kSrgbDescription[] = "sRGB IEC61966-2.1";
const char kGrayDescription[] = "Gray with sRGB tone curve";
const char kCmykDescription[] = "CMYK simple inks";
const char kSepiaDescription[] = "Sepia tone";

std::string data_file(const std::string& name) { return read_file(kData + name); }

// A copy of a profile whose description text is replaced by one of the same length.
std::string with_description(std::string profile, const std::string& from, const std::string& to) {
    // Only the first occurrence of `from` is replaced. Equal lengths keep the profile's total size
    // and every offset in it unchanged. For example, "sRGB IEC61966-2.1" and "Another RGB space"
    // are both 17 characters.
    const std::size_t at = profile.find(from);
    EXPECT_NE(std::string::npos, at) << "no description " << from;
    EXPECT_EQ(from.size(), to.size());
    if (at != std::string::npos) profile.replace(at, from.size(), to);
    return profile;
}

// The data stream of the document's image object.
std::string image_stream(const std::string& pdf) {
    // The key spells out the carriage returns folio writes between entries, so an image object
    // laid out any other way is not found. The number after /Length says how many bytes follow the
    // stream keyword. When either marker is missing, a text beginning with '<' is returned; it
    // cannot equal a JPEG file, which begins with byte 0xFF.
    const std::string key = "/Filter /DCTDecode\r/Length ";
    const std::size_t at = pdf.find(key);
    if (at == std::string::npos) return "<no image object>";
    const long length = std::strtol(pdf.c_str() + at + key.size(), nullptr, 10);
    const std::string head = "\r>>\rstream\r\n";
    const std::size_t data = pdf.find(head, at);
    if (data == std::string::npos) return "<no stream>";
    return pdf.substr(data + head.size(), static_cast<std::size_t>(length));
}

// The first image row of pdfimages -list, as its columns.
std::vector<std::string> image_row(const std::string& pdf_path) {
    // pdfimages -list prints a heading line and a line of dashes before the first image. These two
    // are skipped, and the third line is split on white space. It gives page, num, type, width,
    // height, color, comp, bpc, enc and more, so the width is column 3 and the encoding column 8.
    // Without an image row the vector is empty.
    std::istringstream lines(pdfimages_list(pdf_path));
    std::string line;
    for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
    }
    std::vector<std::string> columns;
    if (!std::getline(lines, line)) return columns;
    std::istringstream words(line);
    for (std::string word; words >> word;) columns.push_back(word);
    return columns;
}

// Every call runs the built folio unless a test passes the path of its own copy, as PrivateFolio
// gives; `cwd` is the folder the program runs in, so bare names in `arguments` are resolved
// against it.
RunResult run_folio(const std::vector<std::string>& arguments, const std::string& cwd = "",
                    const std::string& program = suite_program("folio")) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv, cwd);
}

// A copy of folio in a folder of its own, with the data folder a test chooses.
struct PrivateFolio {
    TempDir dir;
    std::string program = dir / "folio";
    explicit PrivateFolio(const std::vector<std::pair<std::string, std::string>>& data_files) {
        fs::copy_file(suite_program("folio"), program);
        if (data_files.empty()) return;
        fs::create_directory(dir / "data");
        for (const auto& [name, bytes] : data_files) EXPECT_TRUE(write_file(dir / ("data/" + name), bytes));
    }
};

// The three default profiles under the names folio looks for in its data folder, taken from the
// suite's own data so their descriptions are known.
std::vector<std::pair<std::string, std::string>> standard_data() {
    return {{"sRGB.icc", data_file("sRGB.icc")},
            {"sGray.icc", data_file("sGray.icc")},
            {"sCMYK.icc", data_file("sCMYK.icc")}};
}

TEST(Folio, RealPhotographsBecomeOnePageOfTheirSize) {
    JpegOptions colour;
    colour.width = 640;
    colour.height = 480;
    JpegOptions grey = colour;
    grey.components = 1;
    JpegOptions cmyk = colour;
    cmyk.components = 4;
    // JFIF allows only one or three components, so a four-component photograph is written without
    // that marker.
    cmyk.jfif = false;
    JpegOptions progressive = colour;
    progressive.progressive = true;
    JpegOptions print = colour;
    print.width = 1200;
    print.height = 1600;
    // A density unit of 1 means dots per inch. At 300 dpi a pixel is 72/300 of a point: 1200 px
    // gives 288 pts and 1600 px gives 384 pts. These are the page size and matrix expected for the
    // "300 dpi" case.
    print.density_unit = 1;
    print.x_density = print.y_density = 300;
    JpegOptions embedded = colour;
    embedded.icc_profile = data_file("sepia.icc");

    struct Case {
        const char* name;
        JpegOptions options;
        const char* colour;
        const char* components;
        const char* page_size;
        const char* content;
        const char* subject;
        std::string profile;
    };
    const std::vector<Case> cases = {
        {"colour", colour, "icc", "3", "640 x 480 pts", "q 640.00 0 0 480.00 0 0 cm /Im0 Do Q", kSrgbDescription,
         data_file("sRGB.icc")},
        {"greyscale", grey, "icc", "1", "640 x 480 pts", "q 640.00 0 0 480.00 0 0 cm /Im0 Do Q", kGrayDescription,
         data_file("sGray.icc")},
        {"CMYK", cmyk, "icc", "4", "640 x 480 pts", "q 640.00 0 0 480.00 0 0 cm /Im0 Do Q", kCmykDescription,
         data_file("sCMYK.icc")},
        {"progressive", progressive, "icc", "3", "640 x 480 pts", "q 640.00 0 0 480.00 0 0 cm /Im0 Do Q",
         kSrgbDescription, data_file("sRGB.icc")},
        {"300 dpi", print, "icc", "3", "288 x 384 pts", "q 288.00 0 0 384.00 0 0 cm /Im0 Do Q", kSrgbDescription,
         data_file("sRGB.icc")},
        {"embedded profile", embedded, "icc", "3", "640 x 480 pts", "q 640.00 0 0 480.00 0 0 cm /Im0 Do Q",
         kSepiaDescription, data_file("sepia.icc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(write_jpeg(dir / "photo.jpg", c.options));
        const RunResult run = run_folio({dir / "photo.jpg"});
        EXPECT_EQ(0, run.exit_code);
        EXPECT_EQ("", run.err);
        const std::string pdf_path = dir / "photo.pdf";
        ASSERT_TRUE(file_exists(pdf_path));
        EXPECT_TRUE(PassesIndependentReaders(pdf_path));

        // Columns of the pdfimages listing: the pixel size must be the photograph's, and the
        // colour space must be "icc" in every case.
        const std::vector<std::string> row = image_row(pdf_path);
        ASSERT_GE(row.size(), 8u) << pdfimages_list(pdf_path);
        EXPECT_EQ(std::to_string(c.options.width), row[3]);
        EXPECT_EQ(std::to_string(c.options.height), row[4]);
        EXPECT_EQ(c.colour, row[5]);
        EXPECT_EQ(c.components, row[6]);
        EXPECT_EQ("jpeg", row[8]);
        EXPECT_EQ(c.page_size, pdfinfo_field(pdf_path, "Page size"));
        EXPECT_EQ("photo.jpg", pdfinfo_field(pdf_path, "Title"));
        EXPECT_EQ(c.subject, pdfinfo_field(pdf_path, "Subject"));
        EXPECT_EQ(std::vector<std::string>{"photo.jpg"}, qpdf_page_labels(pdf_path));

        const std::string pdf = read_file(pdf_path);
        const std::string jpeg = read_file(dir / "photo.jpg");
        // The photograph is embedded unchanged as a DCTDecode stream, so the stream's bytes must
        // be the file's bytes.
        EXPECT_TRUE(image_stream(pdf) == jpeg) << "the image stream is not the JPEG file byte for byte";
        // The content stream scales the image to the page size and places it at the origin; the
        // numbers are printed with two decimals.
        EXPECT_NE(std::string::npos, pdf.find(std::string("stream\r\n") + c.content + "\rendstream"))
            << "content stream " << c.content;
        // The profile stream's /Length must equal the size of the profile, and its bytes must
        // follow at once, so no part of the profile is cut or altered.
        EXPECT_NE(std::string::npos, pdf.find("/Length " + std::to_string(c.profile.size()) + " >>\rstream\r\n" + c.profile))
            << "the chosen profile is not embedded whole";
    }
}

TEST(Folio, ExtractedImageIsTheOriginalFile) {
    TempDir dir;
    JpegOptions options;
    options.noise = true;
    ASSERT_TRUE(write_jpeg(dir / "photo.jpg", options));
    ASSERT_EQ("", run_folio({dir / "photo.jpg"}).err);
    // pdfimages -j writes a DCT image as a .jpg file named after the prefix and the image's
    // number, so the first image is out-000.jpg.
    const RunResult extract = run_command({"pdfimages", "-j", dir / "photo.pdf", dir / "out"});
    ASSERT_EQ(0, extract.exit_code) << extract.err;
    EXPECT_TRUE(read_file(dir / "out-000.jpg") == read_file(dir / "photo.jpg"))
        << "pdfimages -j did not give back the identical JPEG";
}

TEST(Folio, ProfileChoice) {
    // The private copy with the standard data makes the defaults in the expectations hold whatever
    // data the installed folio has beside it.
    PrivateFolio folio(standard_data());
    TempDir inputs;
    JpegOptions colour;
    JpegOptions grey;
    grey.components = 1;
    JpegOptions cmyk;
    cmyk.components = 4;
    cmyk.jfif = false;
    JpegOptions colour_embedded;
    colour_embedded.icc_profile = data_file("sepia.icc");
    JpegOptions grey_embedded = grey;
    grey_embedded.icc_profile = data_file("sepia.icc");
    ASSERT_TRUE(write_jpeg(inputs / "colour.jpg", colour));
    ASSERT_TRUE(write_jpeg(inputs / "grey.jpg", grey));
    ASSERT_TRUE(write_jpeg(inputs / "cmyk.jpg", cmyk));
    ASSERT_TRUE(write_jpeg(inputs / "colour_embedded.jpg", colour_embedded));
    ASSERT_TRUE(write_jpeg(inputs / "grey_embedded.jpg", grey_embedded));

    // Profiles told apart by their descriptions.
    ASSERT_TRUE(write_file(inputs / "sepia.icc", data_file("sepia.icc")));
    // The same profile with an upper-case .ICM ending, to show that extension is also taken as a
    // profile.
    ASSERT_TRUE(write_file(inputs / "sepia.ICM", data_file("sepia.icc")));
    ASSERT_TRUE(write_file(inputs / "other_rgb.icc", with_description(data_file("sRGB.icc"), kSrgbDescription, "Another RGB space")));
    ASSERT_TRUE(write_file(inputs / "other_grey.icc", with_description(data_file("sGray.icc"), kGrayDescription, "Another grey, sRGB curve!")));
    std::string lab = data_file("sepia.icc");
    // Bytes 16 to 19 of an ICC profile header hold the colour space signature. Writing "Lab "
    // there makes the profile one of Lab data, which folio must pass over.
    lab.replace(16, 4, "Lab ");
    ASSERT_TRUE(write_file(inputs / "lab.icc", lab));
    ASSERT_TRUE(write_file(inputs / "text.icc", "not a profile"));

    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // the photograph comes first
        const char* subject;
    };
    const std::vector<Case> cases = {
        {"colour takes the default RGB profile", {"colour.jpg"}, kSrgbDescription},
        {"a profile after the photograph still applies", {"colour.jpg", "sepia.icc"}, kSepiaDescription},
        {"the last RGB profile wins", {"colour.jpg", "sepia.icc", "other_rgb.icc"}, "Another RGB space"},
        {"the last RGB profile wins, other order", {"colour.jpg", "other_rgb.icc", "sepia.ICM"}, kSepiaDescription},
        {"an RGB profile does not serve grey", {"grey.jpg", "sepia.icc"}, kGrayDescription},
        {"a grey profile replaces the default grey", {"grey.jpg", "other_grey.icc"}, "Another grey, sRGB curve!"},
        {"CMYK takes the default CMYK profile", {"cmyk.jpg", "sepia.icc"}, kCmykDescription},
        {"embedded profile wins over the command line", {"colour_embedded.jpg", "other_rgb.icc"}, kSepiaDescription},
        {"embedded profile wins even of another colour space", {"grey_embedded.jpg", "other_grey.icc"},
         kSepiaDescription},
        {"a Lab profile is ignored", {"colour.jpg", "lab.icc"}, kSrgbDescription},
        {"a file that is no profile is ignored", {"colour.jpg", "text.icc"}, kSrgbDescription},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in the inputs folder, and its document is named after the first
        // argument's stem. It is removed afterwards, so no later case finds a result left by an
        // earlier one.
        const RunResult run = run_folio(c.arguments, inputs.path(), folio.program);
        EXPECT_EQ("", run.err);
        const std::string pdf_path = inputs / (fs::path(c.arguments[0]).stem().string() + ".pdf");
        EXPECT_EQ(c.subject, pdfinfo_field(pdf_path, "Subject"));
        EXPECT_TRUE(PassesIndependentReaders(pdf_path));
        fs::remove(pdf_path);
    }
}

TEST(Folio, DataFolderVariants) {
    TempDir inputs;
    JpegOptions grey;
    grey.components = 1;
    ASSERT_TRUE(write_jpeg(inputs / "colour.jpg", JpegOptions{}));
    ASSERT_TRUE(write_jpeg(inputs / "grey.jpg", grey));
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> data;
        const char* colour_subject;  // "" for none
        const char* grey_subject;
    };
    // The sepia profile is an RGB profile: saved under the grey default's name it is used for the
    // colour photograph. The grey photograph then gets no profile, though sRGB.icc is present.
    const std::vector<Case> cases = {
        {"no data folder", {}, "", ""},
        {"an RGB profile saved as the grey default is found first",
         {{"sGray.icc", data_file("sepia.icc")}, {"sRGB.icc", data_file("sRGB.icc")}},
         kSepiaDescription,
         ""},
        {"a default that is no profile", {{"sRGB.icc", "text"}, {"sGray.icc", data_file("sGray.icc")}}, "",
         kGrayDescription},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateFolio folio(c.data);
        const RunResult run = run_folio({"colour.jpg", "grey.jpg"}, inputs.path(), folio.program);
        EXPECT_EQ("", run.err);
        for (const auto& [pdf_name, subject] :
             {std::pair<std::string, std::string>{"colour.pdf", c.colour_subject}, {"grey.pdf", c.grey_subject}}) {
            const std::string pdf_path = inputs / pdf_name;
            EXPECT_EQ(subject, pdfinfo_field(pdf_path, "Subject")) << pdf_name;
            // An empty Subject must go with no /ICCBased entry, and a Subject with one. The
            // no-profile cases therefore check that nothing is embedded at all.
            EXPECT_EQ(subject.empty(), read_file(pdf_path).find("/ICCBased") == std::string::npos)
                << pdf_name << ": a profile is embedded exactly when there is a Subject";
            EXPECT_TRUE(PassesIndependentReaders(pdf_path));
        }
    }
}

// Whether this process can write into a folder whose write rights are gone
// (it can as root), so that such a folder proves nothing.
bool rights_are_enforced(const std::string& folder) {
    // The probe is removed again when written, so a folder that turned out to be writable is left
    // as it was.
    const std::string probe = folder + "/probe";
    const bool written = write_file(probe, "x");
    if (written) fs::remove(probe);
    return !written;
}

TEST(Folio, BadInputIsReportedAndTheRunGoesOn) {
    TempDir dir;
    std::string truncated = make_jpeg(JpegOptions{});
    // The marker 0xFF 0xC0 starts a baseline frame header. Cutting ten bytes before it leaves a
    // JPEG with no frame header.
    truncated.resize(truncated.find("\xFF\xC0") - 10);  // cut before its frame header
    ASSERT_TRUE(write_file(dir / "truncated.jpg", truncated));
    ASSERT_TRUE(write_file(dir / "empty.jpg", ""));
    // The eight-byte PNG signature, a chunk length and the IHDR tag make 16 bytes; the string
    // needs its explicit length because of the zero bytes. A run of filler follows.
    ASSERT_TRUE(write_file(dir / "png.jpg", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(100, '\1')));
    fs::create_directory(dir / "x.jpg");
    std::string no_lines = make_jpeg(JpegOptions{});  // height 0 in the frame header, as with a DNL marker
    const std::size_t frame = no_lines.find("\xFF\xC0");
    ASSERT_NE(std::string::npos, frame);
    // In a frame header the marker takes 2 bytes, the segment length 2 and the precision 1. The
    // image height is therefore the 2 bytes at offsets 5 and 6, set here to zero.
    no_lines[frame + 5] = 0;
    no_lines[frame + 6] = 0;
    ASSERT_TRUE(write_file(dir / "no_lines.jpg", no_lines));
    ASSERT_TRUE(write_jpeg(dir / "blocked.jpg", JpegOptions{}));
    // A folder named like the output stands where blocked.pdf would be written, so reading
    // succeeds and only writing fails.
    fs::create_directory(dir / "blocked.pdf");  // the output cannot be created
    for (const char* good : {"good1.jpg", "good2.jpeg", "good3.jpg", "good4.jpg"})
        ASSERT_TRUE(write_jpeg(dir / good, JpegOptions{}));

    const std::string too_long = std::string(300, 'n') + ".jpg";  // a name longer than any folder can hold
    std::vector<std::string> arguments = {"missing.jpg", "good1.jpg", "empty.jpg", "png.jpg",   "good2.jpeg",
                                          "truncated.jpg", "x.jpg",   "good3.jpg", "blocked.jpg", "no_lines.jpg",
                                          too_long};
    // Errors appear in argument order, one line each, while the good photographs between them add
    // no line.
    std::vector<std::string> expected_errors = {
        "Folio Error: missing.jpg: does not exist",
        "Folio Error: empty.jpg: not a JPEG photograph",
        "Folio Error: png.jpg: not a JPEG photograph",
        "Folio Error: truncated.jpg: not a JPEG photograph",
        "Folio Error: x.jpg: cannot be read (no rights, or in use)",
        "Folio Error: blocked.jpg: cannot be written (no rights, or read-only)",
        "Folio Error: no_lines.jpg: a JPEG that PDF cannot carry",
        "Folio Error: " + too_long + ": the path is too long"};
    // A good photograph after the last failing argument shows that the run still goes on to the
    // end.
    arguments.push_back("good4.jpg");
    const RunResult run = run_folio(arguments, dir.path());
    // The status is 1 when any argument failed, even though the good documents are written.
    EXPECT_EQ(1, run.exit_code);
    EXPECT_EQ(expected_errors, error_lines(run));
    for (const char* good : {"good1.pdf", "good2.pdf", "good3.pdf", "good4.pdf"}) {
        ASSERT_TRUE(file_exists(dir / good)) << good << " was not written";
        EXPECT_TRUE(PassesIndependentReaders(dir / good));
    }
    // No failed argument may leave a partial or empty document behind.
    for (const char* absent : {"missing.pdf", "empty.pdf", "png.pdf", "truncated.pdf", "x.pdf", "no_lines.pdf"})
        EXPECT_FALSE(file_exists(dir / absent)) << absent << " must not be left behind";
}

TEST(Folio, ReadOnlyOutputFolder) {
    TempDir dir;
    fs::create_directory(dir / "locked");
    ASSERT_TRUE(write_jpeg(dir / "locked/photo.jpg", JpegOptions{}));
    ASSERT_TRUE(write_jpeg(dir / "good.jpg", JpegOptions{}));
    // The folder keeps read and search rights for everyone but loses every write right, so
    // photo.jpg can be read but photo.pdf cannot be created.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::string> argv = {suite_program("folio"), "locked/photo.jpg", "good.jpg"};
    if (!rights_are_enforced(dir / "locked")) {
        // Folder rights do not bind the superuser: run folio as an ordinary user.
        if (!file_exists("/usr/bin/setpriv")) GTEST_SKIP() << "running with rights over every folder, and no setpriv";
        // The temporary folder is opened to everyone so that the user switched to below can reach
        // good.jpg and write good.pdf.
        fs::permissions(dir.path(), fs::perms::all);
        // setpriv runs folio under user and group 65534 with no extra groups, for whom the missing
        // write right binds.
        argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    const RunResult run = run_command(argv, dir.path());
    EXPECT_EQ(1, run.exit_code);
    EXPECT_EQ(std::vector<std::string>{"Folio Error: locked/photo.jpg: cannot be written (no rights, or read-only)"},
              error_lines(run));
    EXPECT_FALSE(file_exists(dir / "locked/photo.pdf"));
    ASSERT_TRUE(file_exists(dir / "good.pdf")) << "the run must go on after the failure";
    EXPECT_TRUE(PassesIndependentReaders(dir / "good.pdf"));
}

TEST(Folio, NamesArgumentsAndOutputs) {
    TempDir dir;
    for (const char* name : {"Photo.JPG", "a.jpg", "a.jpeg", "b.jpg"}) ASSERT_TRUE(write_jpeg(dir / name, JpegOptions{}));
    const std::string japanese = utf8(u"\u5199\u771F (1).jpg");  // 写真 (1).jpg
    ASSERT_TRUE(write_jpeg(dir / japanese, JpegOptions{}));
    ASSERT_TRUE(write_file(dir / "readme.txt", "text"));
    fs::create_directory(dir / "folder");

    // No arguments, only profiles, or only other files: nothing written, nothing
    // said (a name that finds nothing is said: see command_line_e2e_test.cpp).
    const std::vector<std::string> before = list_folder(dir.path());
    // Three kinds of run that produce nothing: no arguments, only profiles, and only a text file
    // and a folder. The folder listing must not change, and standard error must stay empty.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {kData + "sRGB.icc", kData + "sGray.icc"}, {"readme.txt", "folder"}}) {
        const RunResult run = run_folio(arguments, dir.path());
        EXPECT_EQ(0, run.exit_code);
        EXPECT_EQ("", run.err);
        EXPECT_EQ(before, list_folder(dir.path()));
    }

    const RunResult run =
        run_folio({"Photo.JPG", "readme.txt", "a.jpg", "folder", dir / "a.jpeg", japanese, "./b.jpg"}, dir.path());
    EXPECT_EQ("", run.err);
    const struct {
        std::string pdf, title;
    } outputs[] = {{"Photo.pdf", "Photo.JPG"}, {"a.pdf", "a.jpeg"}, {utf8(u"\u5199\u771F (1).pdf"), japanese},
                   {"b.pdf", "b.jpg"}};
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.pdf);
        ASSERT_TRUE(file_exists(dir / o.pdf));
        EXPECT_EQ(o.title, pdfinfo_field(dir / o.pdf, "Title")) << "the later of a.jpg and a.jpeg remains";
        EXPECT_EQ(std::vector<std::string>{o.title}, qpdf_page_labels(dir / o.pdf));
        EXPECT_TRUE(PassesIndependentReaders(dir / o.pdf));
    }
    // Other files and folders among the arguments are passed over silently, with no document made
    // for them.
    EXPECT_FALSE(file_exists(dir / "readme.pdf"));
    EXPECT_FALSE(file_exists(dir / "folder.pdf"));
}

}  // namespace
