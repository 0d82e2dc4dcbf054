// Memory that runs out at every point of a run: each program on a small input
// (and combine and veil giving a document back), with one allocation of its run
// failing, or every one from that point on (an LD_PRELOAD stand-in for the C
// library's allocator, which libjpeg and iconv use too). Each run ends by
// itself, exit 0 or 1 and never a signal; a failure is said in a line with its
// reason, "not enough memory"; nothing is left behind; and a run that ends 0
// wrote what a run with all the memory it wants writes: no failure is kept for
// later, no document goes without what it should carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every file below `root`, by its path there, with its bytes (a document's
// dates blanked out).
std::vector<std::pair<std::string, std::string>> contents_below(const std::string& root) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            out.emplace_back(fs::relative(entry.path(), root).string(), without_dates(read_file(entry.path().string())));
    std::sort(out.begin(), out.end());
    return out;
}

// Runs every case with the allocations failing as `failing` says
// ("SUITE_FAIL_FROM" or "SUITE_FAIL_AT") from each point of its run.
void sweep(const char* failing) {
    TempDir dir;
    JpegOptions photo;
    photo.width = 64;
    photo.height = 48;
    ASSERT_TRUE(write_file(dir / "a.jpg", make_jpeg(photo)));
    ASSERT_TRUE(write_file(dir / "s.txt", "Sales\nNorth\n60\nSouth\n40\n"));
    ASSERT_TRUE(write_file(dir / "v.bin", "a file to hide"));
    fs::create_directories(dir / "trip");
    photo.seed = 2;
    ASSERT_TRUE(write_file(dir / "trip/a.jpg", make_jpeg(photo)));
    photo.components = 1;
    ASSERT_TRUE(write_file(dir / "trip/b.jpg", make_jpeg(photo)));
    ASSERT_EQ(run_command({suite_program("combine"), "trip"}, dir.path()).exit_code, 0);
    fs::rename(dir / "trip.pdf", dir / "album.pdf");
    ASSERT_TRUE(write_file(dir / "w.bin", "a file to give back"));
    ASSERT_EQ(run_command({suite_program("veil"), "w.bin"}, dir.path()).exit_code, 0);
    fs::remove(dir / "w.bin");

    struct Case {
        const char* program;
        const char* caption;
        const char* argument;
        const char* output;  // a file or a folder, taken away before each run
    };
    const Case cases[] = {
        {"folio", "Folio Error", "a.jpg", "a.pdf"},          {"sepia", "Sepia Error", "a.jpg", "a.pdf"},
        {"dozen", "Dozen Error", "a.jpg", "a.pdf"},          {"circle", "Circle Error", "s.txt", "s.pdf"},
        {"veil", "Veil Error", "v.bin", "v.pdf"},            {"combine", "Combine Error", "trip", "trip.pdf"},
        {"index", "Index Error", "trip", "trip/index.pdf"},  {"combine", "Combine Error", "album.pdf", "album"},
        {"veil", "Veil Error", "w.pdf", "w.bin"},
    };
    const std::string count_file = dir / "allocations";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.argument);
        const auto take_away = [&] { fs::remove_all(dir / c.output); };
        take_away();
        const RunResult whole = run_command({suite_program(c.program), c.argument}, dir.path(),
                                            {"LD_PRELOAD=" SUITE_ALLOC_SHIM, "SUITE_COUNT_TO=" + count_file});
        ASSERT_EQ(whole.exit_code, 0) << whole.err;
        const auto written = contents_below(dir.path());
        const unsigned long allocations = std::stoul(read_file(count_file));
        ASSERT_GT(allocations, 0u);

        for (unsigned long from = 1; from <= allocations; ++from) {
            SCOPED_TRACE(std::string(failing) + " " + std::to_string(from) + " of " + std::to_string(allocations));
            take_away();
            const RunResult run = run_command({suite_program(c.program), c.argument}, dir.path(),
                                              {"LD_PRELOAD=" SUITE_ALLOC_SHIM, failing + ("=" + std::to_string(from))});
            ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 1) << "ended by a signal or with " << run.exit_code
                                                                   << ": " << run.err;
            for (const auto& [path, bytes] : contents_below(dir.path()))
                EXPECT_EQ(path.find(".~"), std::string::npos) << "a temporary file is left: " << path;
            if (run.exit_code == 0) {
                EXPECT_TRUE(contents_below(dir.path()) == written) << "a run that ends 0 wrote something else";
                continue;
            }
            EXPECT_FALSE(fs::exists(dir / c.output)) << "a failed run leaves no part of its result";
            const std::vector<std::string> lines = error_lines(run);
            ASSERT_FALSE(lines.empty()) << "exit 1 without a word";
            for (const std::string& line : lines) {
                // The argument and its reason, or the reason alone under the caption.
                EXPECT_EQ(line.rfind(std::string(c.caption) + ": ", 0), 0u) << line;
                EXPECT_NE(line.find(": not enough memory"), std::string::npos) << line;
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// The sanitizers' allocator stands where the stand-in would.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizers' allocator stands where the stand-in would"
#else
#define SKIP_UNDER_SANITIZERS() static_cast<void>(0)
#endif

TEST(MemoryRunsOut, OneAllocationFailingFailsItsArgumentAndNothingAfter) {
    SKIP_UNDER_SANITIZERS();
    sweep("SUITE_FAIL_AT");
}

TEST(MemoryRunsOut, MemoryThatStaysShortEndsTheRunWithItsReport) {
    SKIP_UNDER_SANITIZERS();
    sweep("SUITE_FAIL_FROM");
}

}  // namespace
