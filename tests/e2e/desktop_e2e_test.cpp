// The suite on a Linux desktop, installed with `cmake --install` into a scratch
// prefix: each program's menu entry and icon, and the Japanese font the
// documents name resolved by the installed configuration, as three renderers
// draw index's captions with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kPrograms[] = {"folio", "sepia", "combine", "veil", "dozen", "index", "circle"};

// This build installed into a fresh prefix.
class InstalledSuite : public ::testing::Test {
protected:
    TempDir prefix;

    void SetUp() override {
        const RunResult install = run_command({"cmake", "--install", SUITE_BUILD_DIR, "--prefix", prefix.path()});
        ASSERT_EQ(0, install.exit_code) << install.out << install.err;
    }
};

// The value of `key` in a desktop entry's main group; empty when missing.
std::string entry_value(const std::string& entry, const std::string& key) {
    std::istringstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    return "";
}

// Width and height from a PNG's header; 0 when it is none.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& png) {
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 || png.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto big = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    return {big(16), big(20)};
}

TEST_F(InstalledSuite, EachProgramHasAValidMenuEntryWithItsIconAndProgram) {
    const std::string apps = prefix / "share/applications/";
    for (const std::string program : kPrograms) {
        SCOPED_TRACE(program);
        const std::string path = apps + "orvane-pdf-" + program + ".desktop";
        ASSERT_TRUE(file_exists(path));
        const RunResult check = run_command({"desktop-file-validate", path});
        EXPECT_EQ(0, check.exit_code) << check.out << check.err;
        EXPECT_EQ("", check.out + check.err) << "no warning, no hint";

        const std::string entry = read_file(path);
        const std::string icon = entry_value(entry, "Icon");
        EXPECT_EQ(0u, icon.find("orvane-")) << "an icon name no other package takes: " << icon;
        const auto size = png_size(read_file(prefix / "share/icons/hicolor/256x256/apps/" + icon + ".png"));
        EXPECT_EQ(256u, size.first) << "no 256-pixel icon " << icon;
        const std::string exec = entry_value(entry, "Exec");
        const std::string command = exec.substr(0, exec.find(' '));
        EXPECT_EQ(program, command) << exec;
        const fs::path installed = prefix / ("bin/" + command);
        EXPECT_TRUE(fs::is_regular_file(installed)) << installed << " is no program (a link that leads nowhere?)";
    }
    // Every icon of the theme is the size its folder says.
    int icons = 0;
    for (const auto& file : fs::recursive_directory_iterator(prefix / "share/icons/hicolor")) {
        if (!file.is_regular_file()) continue;
        const std::string folder = file.path().parent_path().parent_path().filename().string();
        const auto size = png_size(read_file(file.path().string()));
        EXPECT_EQ(folder, std::to_string(size.first) + "x" + std::to_string(size.second)) << file.path();
        ++icons;
    }
    EXPECT_GT(icons, 7);
}

// A caption's box on the page in points from the top left, as pdftotext
// places its word by the document's own widths.
struct Caption {
    double left, top, right, bottom;
};

std::vector<Caption> caption_boxes(const std::string& pdf) {
    std::vector<Caption> boxes;
    const RunResult bbox = run_command({"pdftotext", "-bbox", pdf, "-"});
    const std::string& text = bbox.out;
    auto number = [&](std::size_t from, const char* name) {
        return std::stod(text.substr(text.find(name, from) + std::char_traits<char>::length(name)));
    };
    for (std::size_t at = text.find("<word "); at != std::string::npos; at = text.find("<word ", at + 1))
        boxes.push_back({number(at, "xMin=\""), number(at, "yMin=\""), number(at, "xMax=\""), number(at, "yMax=\"")});
    return boxes;
}

// What a caption's ink leaves bare, in points: before its first mark, after
// its last, and the widest stretch between two marks.
struct Bare {
    double lead, trail, widest;
};

Bare bare_stretches(const Raster& r, const Caption& c, int dpi) {
    const double scale = dpi / 72.0;
    const int left = static_cast<int>(c.left * scale), right = static_cast<int>(c.right * scale);
    const int top = static_cast<int>((c.top - 0.5) * scale), bottom = static_cast<int>((c.bottom + 0.5) * scale);
    std::vector<bool> ink;
    for (int x = left; x <= right; ++x) {
        bool marked = false;
        for (int y = top; y <= bottom && !marked; ++y)
            marked = r.at(x, y, 0) < 160 || r.at(x, y, 1) < 160 || r.at(x, y, 2) < 160;
        ink.push_back(marked);
    }
    Bare bare{0, 0, 0};
    std::size_t first = 0, last = ink.size();
    while (first < ink.size() && !ink[first]) ++first;
    while (last > first && !ink[last - 1]) --last;
    int run = 0;
    for (std::size_t i = first; i < last; ++i) {
        run = ink[i] ? 0 : run + 1;
        bare.widest = std::max(bare.widest, run / scale);
    }
    bare.lead = first / scale;
    bare.trail = (ink.size() - last) / scale;
    return bare;
}

// index's captions name the Japanese font MSUIGothic, unembedded. With the
// installed fontconfig alias (poppler), CIDFont resource and cidfmap entry
// (Ghostscript's PDF and PostScript interpreters) it is
// IPAPGothic, proportional like the widths the captions are set at, so each
// caption's ink fills its width. A stand-in with half-width Latin letters
// (IPAGothic, IPAMincho: what these readers pick without them) leaves a bare
// stretch after each wide letter and short of the end. mupdf does not read
// fontconfig or cidfmap: it draws with the CJK font built into it, which
// fills the width as well.
TEST_F(InstalledSuite, TheDocumentsJapaneseFontDrawsIndexCaptionsWholeInThreeRenderers) {
    TempDir work;
    const std::string folder = work / "photos";
    fs::create_directory(folder);
    for (const char* name : {"IMG_0001.JPG", "夏の海.jpg"}) ASSERT_TRUE(write_jpeg(folder + "/" + name, JpegOptions{}));
    const RunResult run = run_command({prefix / "bin/index", folder});
    ASSERT_EQ(0, run.exit_code) << run.err;
    const std::string pdf = folder + "/index.pdf";
    ASSERT_TRUE(PassesIndependentReaders(pdf));
    const std::vector<Caption> captions = caption_boxes(pdf);
    ASSERT_EQ(2u, captions.size()) << "one word a caption";

    // fontconfig as the system has it, with the installed alias: conf.d's
    // link, as fontconfig reads it from /etc/fonts/conf.d.
    const std::string alias = prefix / "etc/fonts/conf.d/30-orvane-pdf-msuigothic.conf";
    ASSERT_TRUE(fs::is_regular_file(alias)) << alias << " leads nowhere";
    ASSERT_TRUE(write_file(work / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                                "  <include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n"
                                                "  <include ignore_missing=\"no\">" + alias + "</include>\n"
                                                "</fontconfig>\n"));
    const std::vector<std::string> fontconfig = {"FONTCONFIG_FILE=" + work / "fonts.conf"};
    // Ghostscript as the package leaves it: the system's map with the
    // installed entry added, as update-gsfontmap puts it together, found first
    // on the library path; and the installed CIDFont resource, which the PDF
    // interpreter reads before any map (a map's /Adobe-Japan1 entry, Debian's
    // Mincho, comes before the font's own name there). The PostScript side,
    // the legacy interpreter, finds the map's entry before the resource.
    fs::create_directory(work / "gs");
    const std::string entry = read_file(prefix / "etc/ghostscript/cidfmap.d/orvane-pdf.conf");
    ASSERT_NE("", entry);
    ASSERT_TRUE(write_file(work / "gs/cidfmap", read_file("/var/lib/ghostscript/fonts/cidfmap") + entry));
    const std::string resource = prefix / "share/ghostscript/fonts/CIDFont/MSUIGothic";
    ASSERT_TRUE(fs::is_regular_file(resource)) << resource << " leads nowhere";
    const std::vector<std::string> gs_paths = {"-I" + work / "gs", "-I" + prefix / "share/ghostscript/fonts"};

    const int dpi = 300;
    const std::string d = std::to_string(dpi);
    struct Renderer {
        const char* name;
        std::vector<std::string> argv;
        std::string output;
    } renderers[] = {
        {"pdftoppm", {"pdftoppm", "-r", d, "-f", "1", "-l", "1", "-singlefile", pdf, work / "pdftoppm"}, "pdftoppm.ppm"},
        {"mutool", {"mutool", "draw", "-q", "-N", "-r", d, "-c", "rgb", "-o", work / "mutool.ppm", pdf, "1"}, "mutool.ppm"},
        {"gs", {"gs", "-dSAFER", gs_paths[0], gs_paths[1], "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r" + d,
                "-o", work / "gs.ppm", pdf}, "gs.ppm"},
        {"gs, legacy interpreter", {"gs", "-dSAFER", "-dNEWPDF=false", gs_paths[0], gs_paths[1], "-dBATCH",
                "-dNOPAUSE", "-sDEVICE=ppmraw", "-r" + d, "-o", work / "gs-legacy.ppm", pdf}, "gs-legacy.ppm"},
    };
    for (const Renderer& renderer : renderers) {
        SCOPED_TRACE(renderer.name);
        const RunResult drawn = run_command(renderer.argv, "", fontconfig);
        ASSERT_EQ(0, drawn.exit_code) << drawn.out << drawn.err;
        // The legacy interpreter says it is deprecated, and nothing else.
        std::string said = drawn.out + drawn.err;
        const std::string deprecated = "**** Warning: You are using the legacy PDF interpreter";
        if (const std::size_t at = said.find(deprecated); at != std::string::npos)
            said.erase(at, said.find('\n', at) - at);
        for (const char* complaint : {"rror", "arning", "****"})
            EXPECT_EQ(std::string::npos, said.find(complaint)) << drawn.out << drawn.err;
        const Raster raster = read_ppm(read_file(work / renderer.output));
        ASSERT_GT(raster.width, 0);
        for (const Caption& caption : captions) {
            SCOPED_TRACE("the caption at " + std::to_string(caption.left) + " pt");
            const Bare bare = bare_stretches(raster, caption, dpi);
            // A fifth of the 6-point letters at either end (a letter's own
            // side bearing), five twelfths between marks (the space around a
            // full stop); a half-width letter at a proportional width leaves
            // more.
            EXPECT_LE(bare.lead, 1.2);
            EXPECT_LE(bare.trail, 1.2) << "the ink falls short of the caption's end";
            EXPECT_LE(bare.widest, 2.5) << "a letter narrower than its width";
        }
    }
}

}  // namespace
