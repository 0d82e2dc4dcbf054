// The reason nearest the cause: a result that cannot be made beside an input
// that was read says why (a folder that takes no file, a read-only mount, no
// rights, a full disk), and running out of memory is an ordinary failure in
// every program: a status of 1, a reason on every line, no temporary file left.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/reasons.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUnwritable[] = "cannot be written (no rights, or read-only)";
constexpr char kDiskFull[] = "the disk is full";

std::string photo(unsigned seed, int width = 320, int height = 240) {
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.seed = seed;
    options.noise = true;
    return make_jpeg(options);
}

// Every file below `root`, folders left out, as relative paths.
std::vector<std::string> files_under(const std::string& root) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) out.push_back(fs::relative(entry.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

// One argument of one program whose result goes beside it (or, for a
// document taken apart, into a new folder beside it).
struct Argument {
    const char* program;
    const char* caption;
    const char* argument;  // below the folder
};

const Argument kEveryResult[] = {
    {"folio", "Folio Error", "a.jpg"},
    {"sepia", "Sepia Error", "a.jpg"},
    {"dozen", "Dozen Error", "a.jpg"},
    {"circle", "Circle Error", "chart.txt"},
    {"veil", "Veil Error", "secret.bin"},
    {"combine", "Combine Error", "trip"},
    {"combine", "Combine Error", "album.pdf"},  // taken apart into album/
    {"veil", "Veil Error", "hidden.pdf"},       // gives hidden.bin back
    {"index", "Index Error", "trip"},
};

// The inputs of kEveryResult in `folder`, without any result.
void make_inputs(const std::string& folder) {
    TempDir scratch;
    fs::create_directories(folder);
    ASSERT_TRUE(write_file(folder + "/a.jpg", photo(1)));
    ASSERT_TRUE(write_file(folder + "/chart.txt", "Sales\nNorth\n38\nSouth\n27\n"));
    ASSERT_TRUE(write_file(folder + "/secret.bin", noise(3000, 2)));
    fs::create_directories(folder + "/trip");
    ASSERT_TRUE(write_file(folder + "/trip/p.jpg", photo(3)));
    ASSERT_TRUE(write_file(folder + "/trip/q.jpg", photo(4)));
    fs::create_directories(scratch / "album");
    ASSERT_TRUE(write_file(scratch / "album/r.jpg", photo(5)));
    ASSERT_EQ(run_command({suite_program("combine"), scratch / "album"}).exit_code, 0);
    fs::copy_file(scratch / "album.pdf", folder + "/album.pdf");
    ASSERT_TRUE(write_file(scratch / "hidden.bin", noise(2000, 6)));
    ASSERT_EQ(run_command({suite_program("veil"), scratch / "hidden.bin"}).exit_code, 0);
    fs::copy_file(scratch / "hidden.pdf", folder + "/hidden.pdf");
}

// A small file system of its own, taken away with the test.
class Mount {
public:
    Mount(const std::string& at, const std::string& options) : at_(at) {
        fs::create_directories(at);
        mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~Mount() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool remount_read_only() const {
        return mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string at_;
    bool mounted_ = false;
};

// Fills the file system of `folder` to its last byte.
void fill(const std::string& folder) {
    run_command({"sh", "-c", "cat /dev/zero > \"$0\"/filler", folder});
    run_command({"sh", "-c", "for i in 1 2 3 4 5 6 7 8; do cat /dev/zero > \"$0\"/filler$i; done", folder});
}

// Each program, each argument, under one cause: the one line naming it with
// `reason`, status 1, and nothing new or changed in the folder. A document
// taken apart is named by the folder that could not be made, or by itself
// when the folder was made (`folder_made`) and its files could not be written.
void expect_every_result_refused(const std::string& folder, const std::vector<std::string>& prefix,
                                 const char* reason, bool folder_made = false) {
    const std::vector<std::string> before = files_under(folder);
    for (const Argument& a : kEveryResult) {
        SCOPED_TRACE(std::string(a.program) + " " + a.argument);
        std::vector<std::string> argv = prefix;
        argv.push_back(suite_program(a.program));
        argv.push_back(folder + "/" + a.argument);
        const RunResult run = run_command(argv);
        const std::string shown =
            std::string(a.argument) == "album.pdf" && !folder_made ? folder + "/album" : folder + "/" + a.argument;
        EXPECT_EQ(error_lines(run), std::vector<std::string>{std::string(a.caption) + ": " + shown + ": " + reason})
            << run.err;
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(files_under(folder), before) << "no result, no temporary file, nothing changed";
        EXPECT_FALSE(fs::exists(folder + "/album") && std::string(a.argument) == "album.pdf")
            << "the new folder is taken away again";
    }
}

bool can_mount() { return getuid() == 0; }

TEST(UnwritableResultReason, AFolderThatTakesNoFileSaysTheResultCannotBeWritten) {
    // /proc/cpuinfo is read; /proc/cpuinfo.pdf can never be created (ENOENT).
    const RunResult run = run_command({suite_program("circle"), "/proc/cpuinfo"});
    EXPECT_EQ(error_lines(run), std::vector<std::string>{std::string("Circle Error: /proc/cpuinfo: ") + kUnwritable});
    EXPECT_EQ(run.exit_code, 1);
}

TEST(UnwritableResultReason, AReadOnlyMountSaysTheResultCannotBeWrittenInEveryProgram) {
    if (!can_mount()) GTEST_SKIP() << "needs root to mount a file system";
    TempDir dir;
    const Mount mounted(dir / "ro", "size=4m,mode=0777");
    ASSERT_TRUE(mounted.mounted());
    make_inputs(dir / "ro");
    ASSERT_TRUE(mounted.remount_read_only());
    expect_every_result_refused(dir / "ro", {}, kUnwritable);
}

TEST(UnwritableResultReason, AFolderWithoutRightsSaysTheResultCannotBeWrittenInEveryProgram) {
    // Rights bind only an ordinary user: the programs run as nobody.
    if (!file_exists("/usr/bin/setpriv") || getuid() != 0) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    make_inputs(dir / "locked");
    for (const auto& entry : fs::recursive_directory_iterator(dir / "locked"))
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
    fs::permissions(dir / "locked", fs::perms(0755));
    expect_every_result_refused(dir / "locked", {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
                                kUnwritable);
}

TEST(UnwritableResultReason, AFullDiskSaysSoInEveryProgram) {
    if (!can_mount()) GTEST_SKIP() << "needs root to mount a file system";
    TempDir dir;
    const Mount mounted(dir / "full", "size=2m,mode=0777");
    ASSERT_TRUE(mounted.mounted());
    make_inputs(dir / "full");
    fill(dir / "full");
    expect_every_result_refused(dir / "full", {}, kDiskFull, true);
}

// ---- Memory limits ---------------------------------------------------------

// Every reason's words, to tell a line that says why from one that does not.
std::vector<std::string> every_reason() {
    std::vector<std::string> out;
    for (const plat::StringResource& r : plat::kReasonStrings) out.push_back(utf8(r.text));
    return out;
}

RunResult run_with_memory(long kib, std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"sh", "-c", "ulimit -v " + std::to_string(kib) + "; exec \"$0\" \"$@\""});
    return run_command(argv);
}

struct MemoryCase {
    const char* program;
    const char* caption;
    std::string argument;  // below the folder
    std::string result;    // below the folder
};

// One run under a limit: status 0 or 1; every line on standard error is a
// report of the program's that ends with a reason; no temporary file stays.
// True when the run wrote its result.
bool check_limited_run(const MemoryCase& c, const std::string& folder, long kib) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kib));
    const RunResult run = run_with_memory(kib, {suite_program(c.program), folder + "/" + c.argument});
    EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << "status " << run.exit_code << ": " << run.err;
    const std::vector<std::string> reasons = every_reason();
    std::size_t lines = 0;
    for (std::size_t at = 0; at < run.err.size();) {
        const std::size_t end = std::min(run.err.find('\n', at), run.err.size());
        const std::string line = run.err.substr(at, end - at);
        at = end + 1;
        ++lines;
        bool said_why = line.rfind(std::string(c.caption) + ": ", 0) == 0;
        bool has_reason = false;
        for (const std::string& r : reasons)
            if (line.size() >= r.size() && line.compare(line.size() - r.size(), r.size(), r) == 0) has_reason = true;
        EXPECT_TRUE(said_why && has_reason) << "expected \"" << c.caption << ": ...: <reason>\", got \"" << line << "\"";
    }
    EXPECT_EQ(run.exit_code == 1, lines > 0) << "a failure is reported, a success is silent: " << run.err;
    for (const std::string& name : files_under(folder))
        EXPECT_EQ(name.find(".~"), std::string::npos) << "a temporary file stays: " << name;
    const bool written = file_exists(folder + "/" + c.result);
    if (written && run.exit_code == 0) fs::remove(folder + "/" + c.result);
    return run.exit_code == 0;
}

class MemoryLimits : public ::testing::TestWithParam<MemoryCase> {};

// From the smallest limit that starts the program up to one where its run
// succeeds, in steps: every run fails as an ordinary failure or succeeds.
TEST_P(MemoryLimits, EveryRunUnderALimitEndsWithAReasonAndNoTemporaryFile) {
    const MemoryCase& c = GetParam();
    TempDir dir;
    const std::string folder = dir / "work";
    fs::create_directories(folder + "/trip");
    const std::string photos[] = {photo(11, 1600, 1000), photo(12, 1600, 1000), photo(13, 1600, 1000)};
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(write_file(folder + "/trip/" + std::to_string(10 + i) + ".jpg", photos[i % 3]));
    ASSERT_TRUE(write_file(folder + "/a.jpg", photos[0]));

    // The smallest limit (to 64 KiB) at which the program starts at all.
    long low = 256, high = 1 << 20;
    // A program built with AddressSanitizer reserves terabytes of address space
    // for its shadow memory as it starts: under any limit it cannot start at all.
    if (run_with_memory(high, {suite_program(c.program), "--version"}).exit_code != 0 &&
        run_command({suite_program(c.program), "--version"}).exit_code == 0)
        GTEST_SKIP() << c.program << " starts without a limit but not within " << high
                     << " KiB: a sanitizer build, whose address space no limit can bound";
    ASSERT_EQ(run_with_memory(high, {suite_program(c.program), "--version"}).exit_code, 0);
    while (high - low > 64) {
        const long mid = (low + high) / 2;
        (run_with_memory(mid, {suite_program(c.program), "--version"}).exit_code == 0 ? high : low) = mid;
    }
    const long starts = high;
    // The smallest limit (to 256 KiB) at which its run succeeds; each try checked too.
    low = starts;
    high = 1 << 20;
    ASSERT_TRUE(check_limited_run(c, folder, high)) << "the run succeeds with room to spare";
    while (high - low > 256) {
        const long mid = (low + high) / 2;
        (check_limited_run(c, folder, mid) ? high : low) = mid;
    }
    const long succeeds = high;
    EXPECT_FALSE(check_limited_run(c, folder, starts)) << "at the smallest start the run fails";
    // Between the two, in ten steps.
    constexpr int kSteps = 10;
    for (int step = 1; step < kSteps; ++step) check_limited_run(c, folder, starts + (succeeds - starts) * step / kSteps);

    // Failing for memory somewhere in between, the run says so by name.
    bool said_memory = false;
    for (long kib = starts; kib < succeeds && !said_memory; kib += (succeeds - starts) / kSteps + 1) {
        const RunResult run = run_with_memory(kib, {suite_program(c.program), folder + "/" + c.argument});
        said_memory = run.err.find(": not enough memory") != std::string::npos;
    }
    EXPECT_TRUE(said_memory) << "no run between " << starts << " and " << succeeds << " KiB said \"not enough memory\"";

    ASSERT_EQ(run_command({suite_program(c.program), folder + "/" + c.argument}).exit_code, 0);
    EXPECT_TRUE(PassesIndependentReaders(folder + "/" + c.result));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, MemoryLimits,
    ::testing::Values(MemoryCase{"index", "Index Error", "trip", "trip/index.pdf"},
                      MemoryCase{"combine", "Combine Error", "trip", "trip.pdf"},
                      MemoryCase{"folio", "Folio Error", "a.jpg", "a.pdf"}),
    [](const ::testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.program); });

}  // namespace
