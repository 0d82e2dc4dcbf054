// Runs ended by SIGINT, SIGTERM or SIGHUP before, during and after their
// writing: no temporary file stays, an earlier output is never damaged, and a
// document taken apart leaves its folder whole or not at all. Each signal meets
// each moment many times, so that it falls at many points of the work.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/interrupt.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kRounds = 20;

// A moment to interrupt a run at; an empty test means as soon as the program runs.
struct Moment {
    const char* name;
    std::function<bool()> reached;
    bool first_finished;  // the first of the run's two outputs is done by then
};

// The names of temporary files anywhere below `root`.
std::vector<std::string> temporary_files_below(const std::string& root) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename().string().rfind(".~", 0) == 0) found.push_back(entry.path().string());
    return found;
}

bool holds_temporary_file(const std::string& folder) {
    for (const std::string& name : list_folder(folder))
        if (name.rfind(".~", 0) == 0) return true;
    return false;
}

// Runs `argv` interrupted at every moment by every signal, kRounds times each,
// calling `prepare` before and `check` after each run. Every run must end by
// its signal or finish cleanly, print nothing, and leave no temporary file.
void interrupt_everywhere(const TempDir& dir, const std::vector<std::string>& argv, const std::vector<Moment>& moments,
                          const std::function<void()>& prepare,
                          const std::function<void(const Moment&, const InterruptedRun&)>& check) {
    for (const Moment& moment : moments) {
        for (int signal : kSignals) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " " + moment.name);
            int interrupted = 0;
            for (int round = 0; round < kRounds; ++round) {
                SCOPED_TRACE("round " + std::to_string(round));
                prepare();
                const InterruptedRun run = interrupt_at(argv, signal, moment.reached, dir.path());
                if (run.by_signal) {
                    ++interrupted;
                    EXPECT_EQ(run.signal, signal) << "the program ends with the signal's usual status";
                } else {
                    EXPECT_EQ(run.exit_code, 0) << run.err;
                }
                EXPECT_EQ(run.err, "") << "an interruption is no failure to report";
                EXPECT_EQ(temporary_files_below(dir.path()), std::vector<std::string>{});
                check(moment, run);
                if (::testing::Test::HasFailure()) return;  // one round's story is enough
            }
            EXPECT_GT(interrupted, 0) << "no run was ever interrupted at this moment";
        }
    }
}

TEST(Interruption, AnEarlierOutputStaysWholeAndNoTemporaryFileIsLeft) {
    // veil writes two large documents over earlier ones; "after" falls between them.
    TempDir dir;
    const std::vector<std::string> names = {"a", "b"};
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(write_file(dir / (names[i] + ".bin"), noise(8u << 20, static_cast<unsigned>(i + 1))));
    const std::vector<std::string> argv = {suite_program("veil"), "a.bin", "b.bin"};
    ASSERT_EQ(run_command(argv, dir.path()).exit_code, 0);
    std::map<std::string, std::string> finished;
    for (const std::string& name : names) {
        ASSERT_TRUE(PassesIndependentReaders(dir / (name + ".pdf")));
        finished[name] = without_dates(read_file(dir / (name + ".pdf")));
    }

    const std::vector<Moment> moments = {
        {"before the writing", {}, false},
        {"while a.pdf is written", [&] { return holds_temporary_file(dir.path()); }, false},
        {"after a.pdf, while b.pdf is written",
         [&] { return fs::file_size(dir / "a.pdf") > (1u << 20) && holds_temporary_file(dir.path()); }, true},
    };
    const auto prepare = [&] {
        for (const std::string& name : names) write_file(dir / (name + ".pdf"), earlier_document("the earlier document " + name));
    };
    const auto check = [&](const Moment& moment, const InterruptedRun& run) {
        for (const std::string& name : names) {
            const std::string pdf = read_file(dir / (name + ".pdf"));
            EXPECT_TRUE(pdf == earlier_document("the earlier document " + name) || without_dates(pdf) == finished[name])
                << name << ".pdf is neither the earlier document nor the whole new one (" << pdf.size() << " bytes)";
        }
        if (moment.first_finished && run.moment_reached) {
            EXPECT_TRUE(without_dates(read_file(dir / "a.pdf")) == finished["a"]) << "a finished document stays";
        }
        EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"a.bin", "a.pdf", "b.bin", "b.pdf"}));
    };
    interrupt_everywhere(dir, argv, moments, prepare, check);
}

// Two documents of twelve photos each, album.pdf and later.pdf, with their
// folders taken away: what combine is to take apart again.
using FolderPhotos = std::map<std::string, std::map<std::string, std::string>>;  // folder, name, bytes
FolderPhotos documents_to_take_apart(const TempDir& dir) {
    FolderPhotos photos;
    unsigned seed = 1;
    for (const std::string folder : {"album", "later"}) {
        fs::create_directories(dir / folder);
        for (int i = 0; i < 12; ++i) {
            JpegOptions options;
            options.width = 800;
            options.height = 600;
            options.noise = true;
            options.seed = seed++;
            const std::string name = "p" + std::to_string(i) + ".jpg";
            photos[folder][name] = make_jpeg(options);
            EXPECT_TRUE(write_file(dir / (folder + "/" + name), photos[folder][name]));
        }
        EXPECT_EQ(run_command({suite_program("combine"), dir / folder}).exit_code, 0);
        EXPECT_TRUE(PassesIndependentReaders(dir / (folder + ".pdf")));
        fs::remove_all(dir / folder);
    }
    EXPECT_TRUE(write_file(dir / "notes.txt", "not ours"));
    return photos;
}

// Each folder is there with every photo whole, or not there at all.
void expect_whole_or_gone(const TempDir& dir, const FolderPhotos& photos) {
    for (const auto& [folder, files] : photos) {
        if (!is_directory(dir / folder)) continue;  // taken away again: fine
        std::vector<std::string> names;
        for (const auto& file : files) names.push_back(file.first);
        EXPECT_EQ(list_folder(dir / folder), names) << folder << " is half-filled";
        for (const auto& [name, bytes] : files)
            EXPECT_TRUE(read_file(dir / (folder + "/" + name)) == bytes) << folder << "/" << name;
    }
    EXPECT_EQ(read_file(dir / "notes.txt"), "not ours");
}

TEST(Interruption, ADocumentTakenApartLeavesItsFolderWholeOrNotAtAll) {
    // combine takes two documents apart into new folders; "after" falls between them.
    TempDir dir;
    const FolderPhotos photos = documents_to_take_apart(dir);
    ASSERT_FALSE(::testing::Test::HasFailure());

    const std::vector<Moment> moments = {
        {"before the writing", {}, false},
        {"while album is filled", [&] { return !list_folder(dir / "album").empty(); }, false},
        {"after album, while later is filled", [&] { return is_directory(dir / "later"); }, true},
    };
    const auto prepare = [&] {
        fs::remove_all(dir / "album");
        fs::remove_all(dir / "later");
    };
    const auto check = [&](const Moment& moment, const InterruptedRun& run) {
        expect_whole_or_gone(dir, photos);
        if (moment.first_finished && run.moment_reached) {
            EXPECT_TRUE(is_directory(dir / "album")) << "a document taken apart before the signal stays";
        }
    };
    interrupt_everywhere(dir, {suite_program("combine"), "album.pdf", "later.pdf"}, moments, prepare, check);
}

// Processes that keep every core busy for as long as this lives.
class BusyCores {
public:
    BusyCores() {
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        for (long i = 0; i < (cores > 0 ? cores : 1); ++i) {
            const pid_t pid = fork();
            if (pid == 0)
                for (volatile unsigned long spin = 0;; spin = spin + 1) {
                }
            if (pid > 0) busy_.push_back(pid);
        }
    }
    ~BusyCores() {
        for (pid_t pid : busy_) kill(pid, SIGKILL);
        for (pid_t pid : busy_) waitpid(pid, nullptr, 0);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::vector<pid_t> busy_;
};

// The same at 200 moments drawn at random over the whole run, each with a
// signal drawn at random, while other processes keep every core busy: the
// scheduler then stops the program anywhere, also between two steps that an
// idle machine runs back to back.
TEST(Interruption, UnderLoadADocumentTakenApartLeavesItsFolderWholeOrNotAtAll) {
    TempDir dir;
    const FolderPhotos photos = documents_to_take_apart(dir);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::vector<std::string> argv = {suite_program("combine"), "album.pdf", "later.pdf"};
    const auto prepare = [&] {
        fs::remove_all(dir / "album");
        fs::remove_all(dir / "later");
    };
    BusyCores busy;
    using Clock = std::chrono::steady_clock;
    prepare();
    const Clock::time_point began = Clock::now();
    ASSERT_EQ(run_command(argv, dir.path()).exit_code, 0);
    const auto whole_run = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began).count();

    std::mt19937 random(20261213);
    constexpr int kInterrupts = 200;
    int interrupted = 0;
    for (int round = 0; round < kInterrupts; ++round) {
        const auto after = std::chrono::microseconds(random() % static_cast<unsigned long>(whole_run + 1));
        const int signal = kSignals[random() % std::size(kSignals)];
        SCOPED_TRACE("round " + std::to_string(round) + ", " + strsignal(signal) + " after " +
                     std::to_string(after.count()) + " us");
        prepare();
        const Clock::time_point start = Clock::now();
        const InterruptedRun run = interrupt_at(argv, signal, [&] { return Clock::now() - start >= after; }, dir.path());
        if (run.by_signal) ++interrupted;
        EXPECT_TRUE(run.by_signal || run.exit_code == 0) << run.err;
        EXPECT_EQ(temporary_files_below(dir.path()), std::vector<std::string>{});
        expect_whole_or_gone(dir, photos);
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(interrupted, kInterrupts / 2) << "most moments should fall inside the run";
}

TEST(Interruption, VeilRestoringTakesAwayWhatItRestoredAndNothingElse) {
    // A document of two large photos, restored into its own folder: a.jpg, then b.jpg.
    TempDir dir;
    fs::create_directories(dir / "pair");
    std::map<std::string, std::string> photos;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        JpegOptions options;
        options.width = 3200;
        options.height = 2400;
        options.noise = true;
        options.seed = static_cast<unsigned>(photos.size() + 1);
        photos[name] = make_jpeg(options);
        ASSERT_TRUE(write_file(dir / (std::string("pair/") + name), photos[name]));
    }
    ASSERT_EQ(run_command({suite_program("combine"), dir / "pair"}).exit_code, 0);
    ASSERT_TRUE(PassesIndependentReaders(dir / "pair.pdf"));
    fs::remove_all(dir / "pair");
    ASSERT_TRUE(write_file(dir / "notes.txt", "not ours"));

    const std::vector<Moment> moments = {
        {"before the writing", {}, false},
        {"while a.jpg is written", [&] { return holds_temporary_file(dir.path()); }, false},
        {"after a.jpg, while b.jpg is written",
         [&] { return file_exists(dir / "a.jpg") && holds_temporary_file(dir.path()); }, true},
    };
    const auto prepare = [&] {
        for (const auto& photo : photos) fs::remove(dir / photo.first);
    };
    const auto check = [&](const Moment&, const InterruptedRun&) {
        // Both files or neither: an interrupted restoring takes a.jpg away again.
        const bool restored = file_exists(dir / "a.jpg");
        const std::vector<std::string> both = {"a.jpg", "b.jpg", "notes.txt", "pair.pdf"};
        const std::vector<std::string> neither = {"notes.txt", "pair.pdf"};
        EXPECT_EQ(list_folder(dir.path()), restored ? both : neither);
        if (restored) {
            for (const auto& [name, bytes] : photos) EXPECT_TRUE(read_file(dir / name) == bytes) << name << " is cut";
        }
        EXPECT_EQ(read_file(dir / "notes.txt"), "not ours");
    };
    interrupt_everywhere(dir, {suite_program("veil"), "pair.pdf"}, moments, prepare, check);
}

}  // namespace
