// The Debian package: made by CPack from this build, it lists the seven
// programs, their data files and manual pages, their menu entries and icons,
// the question's message catalogs and the font configuration, and unpacked into a scratch root
// every program runs from its link in usr/bin and finds its data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdfreader/reader.h"
#include "photo/icc.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kPrograms[] = {"folio", "sepia", "combine", "veil", "dozen", "index", "circle"};
const std::string kSamples = std::string(SUITE_SOURCE_DIR) + "/samples/";
const std::string kProgramDir = "./usr/lib/orvane-pdf/";

std::string description_of(const std::string& profile_path) {
    OwnedProfile profile(icc_load_file(plat::utf8_to_utf16(profile_path).c_str()));
    const char16_t* description = icc_description(profile.get());
    return description ? plat::utf16_to_utf8(description) : "(none)";
}

// Lines of `dpkg-deb -c` name their path after the date and time columns.
bool lists(const std::string& listing, const std::string& path) {
    return listing.find(" " + path + "\n") != std::string::npos || listing.find(" " + path + " -> ") != std::string::npos;
}

class PackageTest : public ::testing::Test {
protected:
    TempDir work;
    std::string deb;

    void SetUp() override {
        // The package of this very build, made in a folder of the test's own.
        const RunResult cpack = run_command(
            {"cpack", "-G", "DEB", "--config", std::string(SUITE_BUILD_DIR) + "/CPackConfig.cmake", "-B", work / "out"});
        ASSERT_EQ(0, cpack.exit_code) << cpack.out << cpack.err;
        for (const auto& entry : fs::directory_iterator(work / "out"))
            if (entry.path().extension() == ".deb") deb = entry.path().string();
        ASSERT_FALSE(deb.empty()) << "cpack wrote no .deb:\n" << cpack.out;
    }
};

TEST_F(PackageTest, ListsTheProgramsTheirDataManualPagesMenuEntriesAndFontConfiguration) {
    const RunResult contents = run_command({"dpkg-deb", "-c", deb});
    ASSERT_EQ(0, contents.exit_code) << contents.err;
    const std::string& listing = contents.out;
    std::vector<std::string> expected;
    for (const std::string program : kPrograms) {
        expected.push_back(kProgramDir + program);
        expected.push_back("./usr/bin/" + program + " -> ../lib/orvane-pdf/" + program);
        expected.push_back("./usr/share/man/man1/" + program + ".1.gz");
        expected.push_back("./usr/share/applications/orvane-pdf-" + program + ".desktop");
        expected.push_back("./usr/share/icons/hicolor/256x256/apps/orvane-" + program + ".png");
        // The file managers' own menus: Dolphin's service menus, Nemo's actions.
        expected.push_back("./usr/share/kio/servicemenus/orvane-pdf-" + program + ".desktop");
        expected.push_back("./usr/share/nemo/actions/orvane-pdf-" + program + ".nemo_action");
    }
    // The font configuration where Debian's fontconfig and Ghostscript read it.
    const std::string alias = "/usr/share/fontconfig/conf.avail/30-orvane-pdf-msuigothic.conf";
    expected.push_back("." + alias);
    expected.push_back("./etc/fonts/conf.d/30-orvane-pdf-msuigothic.conf -> " + alias);
    expected.push_back("./etc/ghostscript/cidfmap.d/orvane-pdf.conf");
    expected.push_back("./usr/share/ghostscript/fonts/CIDFont/MSUIGothic -> "
                       "../../../fonts/opentype/ipafont-gothic/ipagp.ttf");
    // The data under share/, reached from beside the programs; what Debian
    // wants of every package.
    expected.push_back(kProgramDir + "data -> ../../share/orvane-pdf/data");
    for (const auto& entry : fs::directory_iterator(std::string(SUITE_SOURCE_DIR) + "/data")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".icc" || ext == ".jpg") expected.push_back("./usr/share/orvane-pdf/data/" + entry.path().filename().string());
    }
    // The question's catalogs where Debian keeps them, reached as the data are.
    expected.push_back("./usr/share/locale/ja/LC_MESSAGES/orvane-pdf.mo");
    expected.push_back(kProgramDir + "locale -> ../../share/locale");
    expected.push_back("./usr/share/doc/orvane-pdf/copyright");
    expected.push_back("./usr/share/doc/orvane-pdf/changelog.gz");
    for (const std::string& path : expected) {
        const std::size_t arrow = path.find(" -> ");
        if (arrow == std::string::npos)
            EXPECT_TRUE(lists(listing, path)) << "dpkg-deb -c does not list " << path << ":\n" << listing;
        else
            EXPECT_NE(std::string::npos, listing.find(" " + path + "\n")) << "no link " << path << ":\n" << listing;
    }

    const RunResult control = run_command({"dpkg-deb", "-f", deb, "Package", "Version"});
    EXPECT_EQ("Package: orvane-pdf\nVersion: " SUITE_VERSION "\n", control.out) << control.err;
    // Only what the documents need is recommended: the Japanese font. The
    // dialog programs are the desktop's own (zenity alone pulls a web engine).
    const RunResult relations = run_command({"dpkg-deb", "-f", deb, "Recommends", "Suggests"});
    EXPECT_EQ("Recommends: fonts-ipafont-gothic\nSuggests: zenity | kdialog\n", relations.out) << relations.err;
}

// The opener each of `types` has in a desktop session with nothing configured
// (no mimeapps.list of the user's, no desktop named), its applications found
// on `data_dirs` only: what xdg-mime answers and what GIO (GNOME's file
// manager) lists, default and registered applications alike.
std::string openers(const std::vector<std::string>& types, const std::string& data_dirs, const TempDir& home) {
    std::string out;
    for (const std::string& type : types) {
        const std::vector<std::string> env = {"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "HOME=" + home.path(),
                                              "XDG_CONFIG_HOME=" + home / "config", "XDG_CONFIG_DIRS=" + home / "etc",
                                              "XDG_DATA_HOME=" + home / "data", "XDG_DATA_DIRS=" + data_dirs};
        std::vector<std::string> xdg = env, gio = env;
        xdg.insert(xdg.end(), {"xdg-mime", "query", "default", type});
        gio.insert(gio.end(), {"gio", "mime", type});
        out += type + ": xdg-mime [" + run_command(xdg).out + "] gio [" + run_command(gio).out + "]\n";
    }
    return out;
}

// Installing takes no default: on a desktop where no opener is configured, a
// double-click on a PDF, a folder, a text file, any file or a photo opens what
// it opened before the package's share/ came first in XDG_DATA_DIRS (with the
// package's entries indexed as dpkg's trigger indexes them). A probe entry
// that names the same types shows that the check sees a taken default.
TEST_F(PackageTest, InstallingChangesNoDefaultOpener) {
    for (const char* tool : {"/usr/bin/xdg-mime", "/usr/bin/gio", "/usr/bin/update-desktop-database"})
        if (!file_exists(tool)) GTEST_SKIP() << "no " << tool;
    const std::string root = work / "root";
    ASSERT_EQ(0, run_command({"dpkg", "-x", deb, root}).exit_code);
    const std::string share = root + "/usr/share";
    ASSERT_EQ(0, run_command({"update-desktop-database", share + "/applications"}).exit_code);
    const std::vector<std::string> types = {"application/pdf", "inode/directory", "text/plain",
                                            "application/octet-stream", "image/jpeg"};
    TempDir home;
    const std::string before = openers(types, "/usr/local/share:/usr/share", home);
    EXPECT_EQ(before, openers(types, share + ":/usr/local/share:/usr/share", home));
    EXPECT_EQ(std::string::npos, before.find("orvane")) << "the package is installed here already:\n" << before;

    const std::string probe = work / "probe";
    fs::create_directories(probe + "/applications");
    ASSERT_TRUE(write_file(probe + "/applications/probe.desktop",
                           "[Desktop Entry]\nType=Application\nName=Probe\nExec=true %F\n"
                           "MimeType=application/pdf;inode/directory;text/plain;application/octet-stream;image/jpeg;\n"));
    ASSERT_EQ(0, run_command({"update-desktop-database", probe + "/applications"}).exit_code);
    EXPECT_NE(before, openers(types, probe + ":/usr/local/share:/usr/share", home)) << "the check cannot see a default";
}

TEST_F(PackageTest, EveryProgramRunsFromTheUnpackedPackage) {
    const std::string root = work / "root";
    const RunResult unpack = run_command({"dpkg", "-x", deb, root});
    ASSERT_EQ(0, unpack.exit_code) << unpack.err;
    const std::string data = root + "/usr/share/orvane-pdf/data/";
    auto program = [&](const std::string& name) { return root + "/usr/bin/" + name; };

    // Each program in a folder of its own, on the demo's samples.
    TempDir in;
    for (const char* folder : {"folio", "sepia", "dozen", "album", "index", "veil", "circle"})
        fs::create_directory(in / folder);
    for (const char* folder : {"folio", "sepia", "dozen", "album", "index"})
        fs::copy_file(kSamples + "colour.jpg", in / (std::string(folder) + "/colour.jpg"));
    fs::copy_file(kSamples + "sales.txt", in / "circle/sales.txt");
    ASSERT_TRUE(write_file(in / "veil/notes.txt", "hidden and given back\n"));

    struct Case {
        std::vector<std::string> argv;  // the program, then its arguments below `in`
        std::string pdf;
        std::string subject;            // the description of the data profile it must have found
    } cases[] = {
        {{"folio", "folio/colour.jpg"}, "folio/colour.pdf", description_of(data + "sRGB.icc")},
        {{"sepia", "sepia/colour.jpg"}, "sepia/colour.pdf", description_of(data + "sepia.icc")},
        {{"dozen", "dozen/colour.jpg"}, "dozen/colour.pdf", description_of(data + "sRGB.icc")},
        {{"combine", "album"}, "album.pdf", description_of(data + "sRGB.icc")},
        {{"index", "index"}, "index/index.pdf", description_of(data + "sRGB.icc")},
        {{"veil", "veil/notes.txt"}, "veil/notes.pdf", ""},
        {{"circle", "circle/sales.txt"}, "circle/sales.pdf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[0]);
        std::vector<std::string> argv = c.argv;
        argv[0] = program(argv[0]);
        const RunResult run = run_command(argv, in.path());
        EXPECT_EQ(0, run.exit_code) << run.err;
        EXPECT_EQ("", run.err);
        const std::string pdf = in / c.pdf;
        if (c.argv[0] == "index")
            EXPECT_TRUE(PassesIndependentReadersWithExternalImages(pdf));
        else
            EXPECT_TRUE(PassesIndependentReaders(pdf));
        EXPECT_EQ(c.subject, pdfinfo_field(pdf, "Subject")) << "the data folder beside the installed program";
        const RunResult version = run_command({program(c.argv[0]), "--version"});
        EXPECT_EQ(c.argv[0] + " " SUITE_VERSION "\n", version.out);
        // Installed, the manual page is where `man` looks.
        const RunResult help = run_command({program(c.argv[0]), "--help"});
        EXPECT_NE(std::string::npos, help.out.find("See " + c.argv[0] + "(1).\n")) << help.out;
        EXPECT_EQ(std::string::npos, help.out.find("man -l")) << help.out;
    }
    EXPECT_FALSE(description_of(data + "sRGB.icc").empty());

    // The Japanese catalog holds the suite's own texts.
    const RunResult catalog = run_command({"msgunfmt", root + "/usr/share/locale/ja/LC_MESSAGES/orvane-pdf.mo"});
    EXPECT_EQ(0, catalog.exit_code) << catalog.err;
    EXPECT_NE(std::string::npos, catalog.out.find("msgstr \"" + plat::utf16_to_utf8(kOverwriteQuestion) + "\""))
        << catalog.out;

    // And back: the hidden file and the album's photo.
    fs::rename(in / "veil/notes.txt", in / "veil/notes.original");
    EXPECT_EQ(0, run_command({program("veil"), "veil/notes.pdf"}, in.path()).exit_code);
    EXPECT_EQ(read_file(in / "veil/notes.original"), read_file(in / "veil/notes.txt"));
    fs::remove_all(in / "album");
    EXPECT_EQ(0, run_command({program("combine"), "album.pdf"}, in.path()).exit_code);
    EXPECT_EQ(read_file(kSamples + "colour.jpg"), read_file(in / "album/colour.jpg"));
}

}  // namespace
