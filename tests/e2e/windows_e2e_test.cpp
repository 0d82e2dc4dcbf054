// The Windows build end to end: each of the seven .exe runs under Wine on the
// same inputs as the Linux build, named by Windows paths (drive Z:, backslashes),
// and must write the same bytes. Only the two dates of the information
// dictionary are masked; both runs share one zone. index's sheet is the one
// exception: its decoded thumbnails (libjpeg on Linux, the imaging component on
// Windows) and its links' /F for names beyond ASCII (UTF-8 on Linux, the code
// page on Windows): IndexSheetsDifferOnlyInDecodedThumbnailsAndNameBytes checks
// that and nothing more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/exif_fixture.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/pdf_objects.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine.h"

namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(SUITE_SOURCE_DIR) + "/samples/";
const std::string kZone = "TZ=JST-9";

std::string read_without_dates(const std::string& path) { return without_dates(read_file(path)); }

// Where two byte strings first differ, with a little of each around it.
std::string first_difference(const std::string& linux_bytes, const std::string& windows_bytes) {
    std::size_t at = 0;
    while (at < linux_bytes.size() && at < windows_bytes.size() && linux_bytes[at] == windows_bytes[at]) ++at;
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "sizes " + std::to_string(linux_bytes.size()) + " (Linux) and " + std::to_string(windows_bytes.size()) +
           " (Windows), first difference at byte " + std::to_string(at) + ":\n  Linux:   " +
           linux_bytes.substr(from, 100) + "\n  Windows: " + windows_bytes.substr(from, 100);
}

void copy_sample(const std::string& sample, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(kSamples + sample, to, fs::copy_options::overwrite_existing);
}

// A colour photo stored on its side (Exif orientation 6).
void write_turned_photo(const std::string& path) {
    JpegOptions options;
    options.width = 96;
    options.height = 64;
    ASSERT_TRUE(write_file(path, with_segment(make_jpeg(options), exif_orientation_segment(6, true))));
}

// Each build gets its own copy of the inputs, in folders of the same names.
struct Build {
    bool windows = false;
    std::string root;
};

// An argument below the input folder as each build is given it: a Linux path,
// or a Windows one (Z:\..., or relative with backslashes).
std::string argument(const Build& build, const std::string& name, bool relative) {
    const std::string linux_path = relative ? name : build.root + "/" + name;
    if (!build.windows) return linux_path;
    if (!relative) return windows_path(linux_path);
    std::string path = name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

RunResult run_build(const Build& build, const std::string& program, const std::vector<std::string>& names,
                    bool relative) {
    std::vector<std::string> argv = {build.windows ? program : suite_program(program)};
    for (const std::string& name : names) argv.push_back(argument(build, name, relative));
    const std::string cwd = relative ? build.root : "";
    return build.windows ? run_windows(argv, cwd, {kZone}) : run_command(argv, cwd, {kZone});
}

struct SameOutputCase {
    const char* label;
    const char* program;
    void (*make_inputs)(const std::string& root);
    std::vector<std::string> arguments;  // below the input folder
    bool relative;                       // given relative to it, from a run inside it
    std::vector<std::string> outputs;    // what the run writes, below it
    int exit_code;
};

// Colour, grey, CMYK, an embedded profile, a photo on its side; Japanese names.
void photos(const std::string& root) {
    copy_sample("colour.jpg", root + "/colour.jpg");
    copy_sample("grey.jpg", root + "/写真.jpg");
    copy_sample("cmyk.jpg", root + "/cmyk.JPEG");
    copy_sample("toned.jpg", root + "/夕焼け.jpg");
    write_turned_photo(root + "/証明写真.jpg");
}

void album_folder(const std::string& root) {
    copy_sample("colour.jpg", root + "/旅行.2003/colour.jpg");
    copy_sample("toned.jpg", root + "/旅行.2003/B.jpg");
    copy_sample("grey.jpg", root + "/旅行.2003/grey.jpg");  // left out: not colour
    write_turned_photo(root + "/旅行.2003/写真.jpg");
    ASSERT_TRUE(write_file(root + "/旅行.2003/notes.txt", "not a photo\n"));
}

// A document the Linux combine wrote, to be taken apart.
void album_document(const std::string& root) {
    album_folder(root);
    fs::rename(root + "/旅行.2003", root + "/album");
    const RunResult made = run_command({suite_program("combine"), root + "/album"});
    ASSERT_EQ(0, made.exit_code) << made.err;
    fs::remove_all(root + "/album");
}

void files_to_hide(const std::string& root) {
    ASSERT_TRUE(write_file(root + "/メモ.txt", "会議は三時から。\r\nMeeting at three.\r\n"));
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>((i * 7919) >> 3));
    ASSERT_TRUE(write_file(root + "/data.bin", bytes));
}

// A document the Linux veil wrote, whose file is gone.
void hidden_file_document(const std::string& root) {
    ASSERT_TRUE(write_file(root + "/秘密.dat", std::string("secret\0bytes\xff\n", 14)));
    const RunResult made = run_command({suite_program("veil"), root + "/秘密.dat"});
    ASSERT_EQ(0, made.exit_code) << made.err;
    fs::rename(root + "/秘密.pdf", root + "/hidden.pdf");
    fs::remove(root + "/秘密.dat");
}

// The same chart in Shift-JIS (read through the Japanese code page on Windows)
// and in UTF-8, and the demo's ASCII one.
void charts(const std::string& root) {
    char shift_jis[256];
    const std::u16string text = u"売上 2026\n東日本\n38\n西日本\n27\nOther\n20\n";
    const std::size_t size = plat::wide_to_ansi(text.c_str(), shift_jis, sizeof shift_jis);
    ASSERT_GT(size, 1u);
    ASSERT_TRUE(write_file(root + "/売上.txt", std::string(shift_jis, size - 1)));
    ASSERT_TRUE(write_file(root + "/utf8.txt", utf8(text)));
    ASSERT_TRUE(write_file(root + "/utf16le.txt", utf16_with_mark(text, false)));
    ASSERT_TRUE(write_file(root + "/utf16be.txt", utf16_with_mark(text, true)));
    copy_sample("sales.txt", root + "/sales.txt");
}

// Shift-JIS that the code page lacks in part: unassigned pairs, a lead byte
// before a space or at a line's end; and 﨑山 of NEC's selection, whose bytes
// are also UTF-8. (The single bytes no character uses and the user-defined
// characters, which both systems give back as the same bytes, have no glyph in
// the documents' font, so a reader warns: the unit tests, run on both systems,
// show that both read them alike.)
void invalid_shift_jis_charts(const std::string& root) {
    ASSERT_TRUE(write_file(root + "/unassigned.txt", "\x94\x84\x85\x40\nA\xEB\x40" "B\n30\n\xEA\xA5\n30\nx\x81\n40\n"));
    ASSERT_TRUE(write_file(root + "/lead.txt", "T\x81 1\n\x81\n50\n\x9F\n50\n"));
    ASSERT_TRUE(write_file(root + "/sakiyama.txt", "Chart\n\xED\x95\x8E\x52\n100\n"));
}

// A photo and a program: reported, nothing written.
void not_charts(const std::string& root) {
    copy_sample("colour.jpg", root + "/colour.jpg");
    fs::copy_file("/bin/ls", root + "/ls");
}

class WindowsSameOutput : public ::testing::TestWithParam<SameOutputCase> {};

TEST_P(WindowsSameOutput, WindowsBuildWritesTheLinuxBuildsBytes) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    const SameOutputCase& c = GetParam();
    TempDir work;
    const Build builds[] = {{false, work / "linux"}, {true, work / "windows"}};
    RunResult runs[2];
    for (int i = 0; i < 2; ++i) {
        fs::create_directories(builds[i].root);
        c.make_inputs(builds[i].root);
        if (HasFatalFailure()) return;
        runs[i] = run_build(builds[i], c.program, c.arguments, c.relative);
    }
    EXPECT_EQ(c.exit_code, runs[0].exit_code) << "Linux build: " << runs[0].err;
    EXPECT_EQ(c.exit_code, runs[1].exit_code) << "Windows build under Wine: " << runs[1].err;
    for (const std::string& output : c.outputs) {
        SCOPED_TRACE(output);
        const std::string linux_path = builds[0].root + "/" + output;
        const std::string windows_path = builds[1].root + "/" + output;
        ASSERT_TRUE(file_exists(linux_path)) << "the Linux build wrote no " << output;
        ASSERT_TRUE(file_exists(windows_path)) << "the Windows build wrote no " << output;
        const bool pdf = output.size() > 4 && output.compare(output.size() - 4, 4, ".pdf") == 0;
        if (pdf) {
            EXPECT_TRUE(PassesIndependentReaders(windows_path));
        }
        const std::string expected = pdf ? read_without_dates(linux_path) : read_file(linux_path);
        const std::string written = pdf ? read_without_dates(windows_path) : read_file(windows_path);
        EXPECT_TRUE(expected == written) << first_difference(expected, written);
    }
    // Nothing else appeared: no temporary file, no output of another name.
    EXPECT_EQ(list_folder(builds[0].root), list_folder(builds[1].root));
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, WindowsSameOutput,
    ::testing::Values(
        SameOutputCase{"folio",
                       "folio",
                       photos,
                       {"colour.jpg", "写真.jpg", "cmyk.JPEG", "夕焼け.jpg", "証明写真.jpg", "missing.jpg"},
                       false,
                       {"colour.pdf", "写真.pdf", "cmyk.pdf", "夕焼け.pdf", "証明写真.pdf"},
                       1},
        SameOutputCase{"sepia",
                       "sepia",
                       photos,
                       {"colour.jpg", "夕焼け.jpg", "証明写真.jpg", "写真.jpg"},
                       false,
                       {"colour.pdf", "夕焼け.pdf", "証明写真.pdf"},
                       1},
        SameOutputCase{"dozen",
                       "dozen",
                       photos,
                       {"colour.jpg", "夕焼け.jpg", "証明写真.jpg", "写真.jpg", "cmyk.JPEG"},
                       false,
                       {"colour.pdf", "夕焼け.pdf", "証明写真.pdf", "写真.pdf", "cmyk.pdf"},
                       0},
        SameOutputCase{"combine_folder", "combine", album_folder, {"旅行.2003"}, false, {"旅行.pdf"}, 0},
        SameOutputCase{"combine_folder_relative", "combine", album_folder, {"旅行.2003/."}, true, {"旅行.pdf"}, 0},
        SameOutputCase{"combine_document",
                       "combine",
                       album_document,
                       {"album.pdf"},
                       false,
                       {"album/colour.jpg", "album/B.jpg", "album/写真.jpg"},
                       0},
        SameOutputCase{"veil_hide", "veil", files_to_hide, {"メモ.txt", "data.bin"}, false, {"メモ.pdf", "data.pdf"}, 0},
        SameOutputCase{"veil_restore", "veil", hidden_file_document, {"hidden.pdf"}, false, {"秘密.dat"}, 0},
        SameOutputCase{"circle",
                       "circle",
                       charts,
                       {"売上.txt", "utf8.txt", "utf16le.txt", "utf16be.txt", "sales.txt"},
                       true,
                       {"売上.pdf", "utf8.pdf", "utf16le.pdf", "utf16be.pdf", "sales.pdf"},
                       0},
        SameOutputCase{"circle_invalid_sjis",
                       "circle",
                       invalid_shift_jis_charts,
                       {"unassigned.txt", "lead.txt", "sakiyama.txt"},
                       false,
                       {"unassigned.pdf", "lead.pdf", "sakiyama.pdf"},
                       0},
        SameOutputCase{"circle_not_text", "circle", not_charts, {"colour.jpg", "ls"}, false, {}, 1}),
    [](const ::testing::TestParamInfo<SameOutputCase>& info) { return std::string(info.param.label); });

// The objects of a document, in order, each from "N 0 obj" to "endobj".
std::vector<std::string> objects_of(const std::string& pdf) {
    std::vector<std::string> objects;
    for (int number = 1;; ++number) {
        std::string text = pdf_object_text(pdf, number);
        if (text.empty()) return objects;
        objects.push_back(std::move(text));
    }
}

// An image object's text with its stream and its /Length value left out.
std::string image_dictionary(const std::string& object) {
    std::string dictionary = object.substr(0, object.find(">>\rstream\r\n"));
    const std::size_t length = dictionary.find("/Length ");
    if (length == std::string::npos) return dictionary;
    std::size_t end = length + 8;
    while (end < dictionary.size() && dictionary[end] >= '0' && dictionary[end] <= '9') ++end;
    return dictionary.erase(length + 8, end - length - 8);
}

// The mean difference per channel of two JPEG thumbnails decoded with djpeg,
// or -1 when either cannot be decoded or their sizes differ.
double mean_difference(const TempDir& scratch, const std::string& a, const std::string& b) {
    Raster rasters[2];
    const std::string* jpegs[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        const std::string name = scratch / ("thumbnail" + std::to_string(i));
        if (!write_file(name + ".jpg", *jpegs[i])) return -1;
        const RunResult decoded = run_command({"djpeg", "-pnm", "-outfile", name + ".ppm", name + ".jpg"});
        if (decoded.exit_code != 0) return -1;
        rasters[i] = read_ppm(read_file(name + ".ppm"));
    }
    if (rasters[0].width == 0 || rasters[0].width != rasters[1].width || rasters[0].height != rasters[1].height)
        return -1;
    double sum = 0;
    for (std::size_t i = 0; i < rasters[0].rgb.size(); ++i)
        sum += std::abs(static_cast<int>(static_cast<unsigned char>(rasters[0].rgb[i])) -
                        static_cast<int>(static_cast<unsigned char>(rasters[1].rgb[i])));
    return sum / static_cast<double>(rasters[0].rgb.size());
}

// index decodes a photo without a camera thumbnail and encodes its thumbnail
// anew: with libjpeg on Linux, with the Windows Imaging Component on Windows,
// whose decoders scale and whose encoders quantise differently. Those image
// streams (and their /Length, and so the offsets after them) and the bytes a
// link names a photo by are the only differences; a camera's own thumbnail is
// copied and stays the same.
TEST(WindowsIndex, IndexSheetsDifferOnlyInDecodedThumbnailsAndNameBytes) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    JpegOptions own;
    own.width = 160;
    own.height = 120;
    own.noise = true;
    const std::string camera_thumbnail = make_jpeg(own);
    JpegOptions body;
    body.width = 800;
    body.height = 600;
    const std::string with_thumbnail = with_segment(make_jpeg(body), exif_thumbnail_segment(camera_thumbnail, false));
    JpegOptions large;
    large.width = 1200;
    large.height = 900;
    const Build builds[] = {{false, work / "linux"}, {true, work / "windows"}};
    RunResult runs[2];
    for (int i = 0; i < 2; ++i) {
        const std::string folder = builds[i].root + "/写真集";
        fs::create_directories(folder);
        ASSERT_TRUE(write_file(folder + "/camera.jpg", with_thumbnail));
        ASSERT_TRUE(write_jpeg(folder + "/large.jpg", large));
        copy_sample("colour.jpg", folder + "/日本.jpg");
        write_turned_photo(folder + "/turned.jpg");
        runs[i] = run_build(builds[i], "index", {"写真集"}, false);
        ASSERT_EQ(0, runs[i].exit_code) << (i ? "Windows: " : "Linux: ") << runs[i].err;
    }
    const std::string linux_pdf = read_without_dates(builds[0].root + "/写真集/index.pdf");
    const std::string windows_pdf = read_without_dates(builds[1].root + "/写真集/index.pdf");
    EXPECT_TRUE(PassesIndependentReaders(builds[1].root + "/写真集/index.pdf"));

    const std::vector<std::string> linux_objects = objects_of(linux_pdf);
    const std::vector<std::string> windows_objects = objects_of(windows_pdf);
    ASSERT_EQ(linux_objects.size(), windows_objects.size());
    ASSERT_EQ(pdf_trailer_size(linux_pdf), static_cast<int>(linux_objects.size()) + 1);
    EXPECT_EQ(linux_pdf.substr(0, linux_pdf.find("1 0 obj")), windows_pdf.substr(0, windows_pdf.find("1 0 obj")))
        << "the header";
    int decoded = 0;
    int copied = 0;
    int renamed = 0;
    TempDir scratch;
    for (std::size_t i = 0; i < linux_objects.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i + 1));
        const std::string& l = linux_objects[i];
        const std::string& w = windows_objects[i];
        const bool image = l.find("/Subtype /Image") != std::string::npos;
        if (image && pdf_stream_data(l) == camera_thumbnail) {
            ++copied;
            EXPECT_TRUE(l == w) << "the camera's thumbnail is copied on both: " << first_difference(l, w);
            continue;
        }
        if (!image) {
            // A link's /F names the photo as each system names files: in UTF-8
            // on Linux, in the code page on Windows. Nothing else differs.
            std::string expected = l;
            const std::string linux_name = "/F (日本.jpg)";
            const std::size_t at = expected.find(linux_name);
            if (at != std::string::npos) {
                expected.replace(at, linux_name.size(), "/F (\x93\xFA\x96\x7B.jpg)");
                ++renamed;
            }
            EXPECT_TRUE(expected == w) << first_difference(expected, w);
            continue;
        }
        ++decoded;
        EXPECT_EQ(image_dictionary(l), image_dictionary(w)) << "only the stream and its length may differ";
        const double difference = mean_difference(scratch, pdf_stream_data(l), pdf_stream_data(w));
        EXPECT_GE(difference, 0) << "the two thumbnails do not both decode to the same size";
        EXPECT_LT(difference, 6.0) << "the thumbnails of the two builds do not show the same picture";
    }
    EXPECT_EQ(1, copied) << "the camera's thumbnail";
    EXPECT_EQ(3, decoded) << "the three photos without one";
    EXPECT_EQ(1, renamed) << "the link to 日本.jpg";
    // After the objects: the cross-reference table (whose offsets follow the
    // lengths, and which qpdf checked above) and the same trailer.
    const auto trailer = [](const std::string& pdf) {
        const std::size_t at = pdf.rfind("trailer\r");
        return pdf.substr(at, pdf.rfind("startxref") - at);
    };
    EXPECT_EQ(trailer(linux_pdf), trailer(windows_pdf));
}

// Folders on another drive, through a Wine drive mapping (D: is a link in the
// prefix's dosdevices folder). D:\album gives D:\album.pdf; the drive's root,
// whose name is empty, gives D:\.pdf with an empty title.
TEST(WindowsDrive, CombineWritesBesideAFolderOnDriveDAndForTheDrivesRoot) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    const std::string drive = work / "drive";
    copy_sample("colour.jpg", drive + "/album/colour.jpg");
    copy_sample("toned.jpg", drive + "/album/toned.jpg");
    copy_sample("colour.jpg", drive + "/root.jpg");
    RunResult run;
    std::vector<MessageBoxCall> boxes;
    {
        const MappedDrive d('d', drive);
        boxes = run_windows_boxes({"combine", "D:\\", "D:\\album"}, &run);
    }
    EXPECT_EQ(0, run.exit_code);
    EXPECT_TRUE(boxes.empty()) << "no argument failed";
    EXPECT_EQ((std::vector<std::string>{".pdf", "album", "album.pdf", "root.jpg"}), list_folder(drive));
    const std::string root_pdf = drive + "/.pdf";
    EXPECT_TRUE(PassesIndependentReaders(root_pdf));
    EXPECT_EQ("", pdfinfo_field(root_pdf, "Title"));
    EXPECT_EQ(std::vector<std::string>{"root.jpg"}, qpdf_page_labels(root_pdf));
    const std::string pdf = drive + "/album.pdf";
    EXPECT_TRUE(PassesIndependentReaders(pdf));
    EXPECT_EQ("album", pdfinfo_field(pdf, "Title"));
    EXPECT_EQ((std::vector<std::string>{"colour.jpg", "toned.jpg"}), qpdf_page_labels(pdf));
}

}  // namespace
