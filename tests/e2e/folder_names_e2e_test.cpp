// combine and index on folders named by "." or "..": the folder's own name
// gives the document's name and title, never a hidden ".pdf" or an empty title.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// dir/trip.2003 (two photos) and dir/trip (one photo), each with an empty sub/,
// and dir/links/lnk, a link to trip.2003/sub.
void make_folders(const TempDir& dir) {
    for (const char* folder : {"trip.2003/sub", "trip/sub", "links"}) fs::create_directories(dir / folder);
    EXPECT_TRUE(write_jpeg(dir / "trip.2003/a.jpg", JpegOptions{}));
    EXPECT_TRUE(write_jpeg(dir / "trip.2003/b.jpg", JpegOptions{}));
    EXPECT_TRUE(write_jpeg(dir / "trip/a.jpg", JpegOptions{}));
    fs::create_directory_symlink("../trip.2003/sub", dir / "links/lnk");
}

// Every PDF below `folder`, relative to it.
std::vector<std::string> documents_below(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".pdf") found.push_back(fs::relative(entry.path(), folder).string());
    return found;
}

struct Case {
    const char* cwd;       // below the test's folder
    const char* argument;
    const char* document;  // the one PDF expected, below the test's folder
    const char* title;
    const char* pages;
};

void run_cases(const char* program, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(program) + " " + c.argument + " in " + c.cwd);
        TempDir dir;
        make_folders(dir);
        const RunResult run = run_command({suite_program(program), c.argument}, dir / c.cwd);
        EXPECT_EQ(0, run.exit_code) << run.err;
        EXPECT_EQ(documents_below(dir.path()), std::vector<std::string>{c.document});
        const std::string pdf = dir / c.document;
        if (!file_exists(pdf)) continue;
        EXPECT_EQ(c.title, pdfinfo_field(pdf, "Title"));
        EXPECT_EQ(c.pages, pdfinfo_field(pdf, "Pages"));
        if (std::string(program) == "index")
            EXPECT_TRUE(PassesIndependentReadersWithExternalImages(pdf));
        else
            EXPECT_TRUE(PassesIndependentReaders(pdf));
    }
}

// Arguments ending in ".." where the system finds no folder: reported, and no
// document is written anywhere, though the current folder holds photographs.
void run_reported(const char* program, const char* caption) {
    for (const char* argument : {"zzz/..", "zzz/.", "a.jpg/.."}) {
        SCOPED_TRACE(std::string(program) + " " + argument);
        TempDir dir;
        make_folders(dir);
        const RunResult run = run_command({suite_program(program), argument}, dir / "trip");
        EXPECT_EQ(error_lines(run), std::vector<std::string>{std::string(caption) + ": " + argument + ": does not exist"});
        EXPECT_EQ(1, run.exit_code);
        EXPECT_EQ(documents_below(dir.path()), std::vector<std::string>{});
    }
}

TEST(FolderNames, CombineNamesTheDocumentAfterTheFolderThatDotsStandFor) {
    run_cases("combine", {
                             // ".." after a link, as the system takes it: the folder above its target.
                             {"", "links/lnk/..", "trip.pdf", "trip", "2"},
                             {"links", "lnk/../", "trip.pdf", "trip", "2"},
                             {"trip", ".", "trip.pdf", "trip", "1"},
                             {"trip/sub", "..", "trip.pdf", "trip", "1"},
                             {"", "trip/.", "trip.pdf", "trip", "1"},
                             {"", "./trip/./", "trip.pdf", "trip", "1"},
                             {"", "trip/sub/..", "trip.pdf", "trip", "1"},
                             {"trip", "sub/../.", "trip.pdf", "trip", "1"},
                             // The folder's extension is dropped as for any folder.
                             {"trip.2003", ".", "trip.pdf", "trip", "2"},
                             {"trip.2003/sub", "..", "trip.pdf", "trip", "2"},
                         });
}

TEST(FolderNames, IndexTitlesTheSheetWithTheFolderThatDotsStandFor) {
    run_cases("index", {
                           {"", "links/lnk/..", "trip.2003/index.pdf", "trip.2003", "1"},
                           {"trip", ".", "trip/index.pdf", "trip", "1"},
                           {"trip/sub", "..", "trip/index.pdf", "trip", "1"},
                           {"", "trip/sub/..", "trip/index.pdf", "trip", "1"},
                           // index keeps the whole name.
                           {"trip.2003", ".", "trip.2003/index.pdf", "trip.2003", "1"},
                           {"trip.2003/sub", "../", "trip.2003/index.pdf", "trip.2003", "1"},
                       });
}

TEST(FolderNames, DotsWhereTheSystemFindsNoFolderAreReported) {
    run_reported("combine", "Combine Error");
    run_reported("index", "Index Error");
}

}  // namespace
