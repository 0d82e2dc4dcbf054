// What a Windows user gets: each .exe with its own icon, a version resource and
// a manifest (read under Wine with GetFileVersionInfoW, ExtractIconExW and
// FindResourceW), and the archive scripts/package-win makes, unpacked into a
// fresh folder and run from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "photo/icc.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine.h"

namespace {

namespace fs = std::filesystem;

const char* const kPrograms[] = {"folio", "sepia", "combine", "veil", "dozen", "index", "circle"};
const std::string kSource = SUITE_SOURCE_DIR;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The images of an .ico file (each a bitmap header, its pixels and its mask,
// or the 256-pixel one a PNG), as its directory places them; empty when the
// file is not an icon.
std::vector<std::string> icon_images(const std::string& ico) {
    auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(ico[at]) | static_cast<unsigned char>(ico[at + 1]) << 8; };
    auto u32 = [&](std::size_t at) { return static_cast<std::size_t>(u16(at)) | static_cast<std::size_t>(u16(at + 2)) << 16; };
    std::vector<std::string> images;
    if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1) return images;
    for (std::size_t i = 0, count = u16(4); i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        if (entry + 16 > ico.size()) return {};
        const std::size_t size = u32(entry + 8), offset = u32(entry + 12);
        if (offset > ico.size() || size > ico.size() - offset) return {};
        images.push_back(ico.substr(offset, size));
    }
    return images;
}

TEST(WindowsPrograms, EachCarriesTheProductsVersionAndAnIconOfItsOwn) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    if (!file_exists(windows_program("layer_probe"))) GTEST_SKIP() << "no layer_probe.exe in the Windows build";
    std::set<std::string> descriptions;
    for (const std::string program : kPrograms) {
        SCOPED_TRACE(program);
        const RunResult probe = run_windows({"layer_probe", "version", windows_path(windows_program(program))});
        ASSERT_EQ(0, probe.exit_code) << "no version resource: " << probe.err;
        const std::vector<std::string> lines = lines_of(probe.out);
        ASSERT_EQ(6u, lines.size()) << probe.out;
        EXPECT_EQ("Orvane PDF", lines[0]);
        EXPECT_EQ(SUITE_VERSION, lines[1]) << "the version of project() in CMakeLists.txt";
        EXPECT_GT(lines[2].size(), 10u) << "a description";
        descriptions.insert(lines[2]);
        EXPECT_EQ("Orvane", lines[3]) << "the company";
        EXPECT_EQ("Copyright (C) 2026 Orvane", lines[4]);
        EXPECT_EQ("1", lines[5]) << "icons in the .exe";

        // The .exe holds the images of its own icon, and those of no other.
        const std::string exe = read_file(windows_program(program));
        for (const std::string other : kPrograms) {
            const std::vector<std::string> images = icon_images(read_file(kSource + "/data/icons/" + other + ".ico"));
            ASSERT_EQ(4u, images.size()) << other << ".ico: 16, 32, 48 and 256 pixels";
            for (const std::string& image : images)
                EXPECT_EQ(other == program, exe.find(image) != std::string::npos)
                    << (other == program ? "its own icon is missing: " : "it holds the icon of ") << other;
        }
    }
    EXPECT_EQ(7u, descriptions.size()) << "each program describes itself";
}

// The manifest Windows reads as each program starts (resource type 24, id 1):
// well-formed XML that makes the boxes sharp at any screen scale and themed
// (common controls 6), runs with the user's own rights, names the systems from
// Windows 7 to 11, and leaves the ANSI code page as the system has it.
TEST(WindowsPrograms, EachCarriesAManifestForSharpThemedBoxesWithTheUsersRights) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    if (!file_exists(windows_program("layer_probe"))) GTEST_SKIP() << "no layer_probe.exe in the Windows build";
    const std::pair<const char*, const char*> kNeeded[] = {
        {"DPI aware (Vista to 10 1603)", ">true/pm</dpiAware>"},
        {"DPI aware per monitor", ">PerMonitorV2, PerMonitor</dpiAwareness>"},
        {"common controls 6", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""},
        {"the controls' key", "publicKeyToken=\"6595b64144ccf1df\""},
        {"no elevation", "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"},
        {"Windows 7", "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>"},
        {"Windows 8", "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>"},
        {"Windows 8.1", "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>"},
        {"Windows 10 and 11", "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"},
    };
    TempDir work;
    for (const std::string program : kPrograms) {
        SCOPED_TRACE(program);
        const RunResult probe = run_windows({"layer_probe", "manifest", windows_path(windows_program(program))});
        ASSERT_EQ(0, probe.exit_code) << "no manifest resource: " << probe.err;
        const std::string& manifest = probe.out;
        for (const auto& [what, text] : kNeeded)
            EXPECT_NE(std::string::npos, manifest.find(text)) << what << ": no " << text << " in\n" << manifest;
        EXPECT_EQ(std::string::npos, manifest.find("<activeCodePage")) << "the system's ANSI code page stays";
        ASSERT_TRUE(write_file(work / "manifest.xml", manifest));
        const RunResult parse = run_command(
            {"python3", "-c", "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])", work / "manifest.xml"});
        EXPECT_EQ(0, parse.exit_code) << "not well-formed XML: " << parse.err;
    }
}

// scripts/package-win packs this very Windows build; the archive, unpacked
// into a fresh folder, holds the programs, their data and a README with CRLF
// line ends, and a program run from there finds its data (sepia needs the mask
// and its profile) and every DLL it needs.
TEST(WindowsArchive, UnpackedIntoAFreshFolderItsProgramsRun) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    TempDir work;
    const std::string build = fs::path(windows_program("folio")).parent_path().parent_path().string();
    const RunResult pack = run_command({kSource + "/scripts/package-win"}, "",
                                       {"WIN_BUILD_DIR=" + build, "DIST_DIR=" + work / "dist"});
    ASSERT_EQ(0, pack.exit_code) << pack.out << pack.err;
    const std::string name = "orvane-pdf-" SUITE_VERSION "-win32";
    const std::string zip = work / ("dist/" + name + ".zip");
    ASSERT_TRUE(file_exists(zip)) << pack.out;
    const RunResult unzip = run_command({"unzip", "-q", zip, "-d", work / "unpacked"});
    ASSERT_EQ(0, unzip.exit_code) << unzip.err;
    const std::string folder = work / ("unpacked/" + name);

    std::vector<std::string> expected = {"README.txt", "data"};
    for (const std::string program : kPrograms) expected.push_back(program + ".exe");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, list_folder(folder));
    EXPECT_EQ(list_folder(build + "/bin/data"), list_folder(folder + "/data"));
    for (const std::string& data : list_folder(build + "/bin/data"))
        EXPECT_TRUE(read_file(build + "/bin/data/" + data) == read_file(folder + "/data/" + data)) << data;

    const std::string readme = read_file(folder + "/README.txt");
    EXPECT_EQ(count_occurrences(readme, "\n"), count_occurrences(readme, "\r\n")) << "CRLF line ends only";
    EXPECT_NE(std::string::npos, readme.find("Orvane PDF " SUITE_VERSION));
    for (const std::string program : kPrograms)
        EXPECT_NE(std::string::npos, readme.find(program + ".exe")) << "README.txt says what " << program << " does";

    fs::copy_file(kSource + "/samples/colour.jpg", work / "photo.jpg");
    const RunResult run = run_windows({folder + "/sepia.exe", windows_path(work / "photo.jpg")});
    EXPECT_EQ(0, run.exit_code) << run.err;
    ASSERT_TRUE(PassesIndependentReaders(work / "photo.pdf"));
    OwnedProfile sepia(icc_load_file(plat::utf8_to_utf16(folder + "/data/sepia.icc").c_str()));
    ASSERT_TRUE(sepia.get() != nullptr);
    EXPECT_EQ(plat::utf16_to_utf8(icc_description(sepia.get())), pdfinfo_field(work / "photo.pdf", "Subject"))
        << "the profile from the unpacked data folder";
}

}  // namespace
