// What an interrupted run takes away, seen from a child process that records
// paths and is then ended by a signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/interruption.h"
#include "platform/output_file.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string wide(const std::string& text) { return plat::utf8_to_utf16(text); }

// Runs `body` in a child process whose interruption signals are at their usual
// action, and returns its wait status. The child exits with 0 after `body`.
int in_child(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool ended_by(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

TEST(Interruption, RecordedFilesAndTheirFolderGoAndTheSignalEndsTheProcess) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const int status = in_child([&] {
            plat::RemovalRecord folder, restored, forgotten, full;
            if (!plat::dir_create_recorded(wide(dir / "new").c_str(), folder)) _exit(2);
            // A bare name, recorded in the folder that was current then.
            if (!plat::dir_change(wide(dir / "new").c_str())) _exit(2);
            write_file(dir / "new/a.jpg", "restored");
            if (!plat::removal_record(restored, u"a.jpg", plat::RemovalKind::file)) _exit(2);
            if (!plat::dir_change(wide(dir.path()).c_str())) _exit(2);
            // A forgotten record leaves its file.
            write_file(dir / "kept.jpg", "kept");
            if (!plat::removal_record(forgotten, wide(dir / "kept.jpg").c_str(), plat::RemovalKind::file)) _exit(2);
            plat::removal_forget(forgotten);
            // A folder that still holds a file nobody recorded stays, with it.
            if (!plat::dir_create_recorded(wide(dir / "full").c_str(), full)) _exit(2);
            write_file(dir / "full/other.txt", "other");
            // An output being written: its temporary file goes.
            plat::OutputFile out;
            if (!plat::output_create(out, wide(dir / "out.pdf").c_str())) _exit(2);
            plat::file_write(out.file(), "half", 4);
            raise(signal);
            _exit(3);
        });
        EXPECT_TRUE(ended_by(status, signal)) << "status " << status;
        EXPECT_EQ(list_folder(dir.path()), (std::vector<std::string>{"full", "kept.jpg"}));
        EXPECT_EQ(list_folder(dir / "full"), std::vector<std::string>{"other.txt"});
    }
}

TEST(Interruption, ASignalWaitsWhileHeldAndThenFindsTheRecordComplete) {
    TempDir dir;
    const int status = in_child([&] {
        plat::RemovalRecord made;
        {
            plat::InterruptionsHeld held;
            raise(SIGTERM);
            write_file(dir / "ran-on", "");  // the signal has not ended the process yet
            write_file(dir / "made.jpg", "made");
            plat::removal_record(made, wide(dir / "made.jpg").c_str(), plat::RemovalKind::file);
        }
        _exit(3);
    });
    EXPECT_TRUE(ended_by(status, SIGTERM)) << "status " << status;
    EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"ran-on"});
}

TEST(Interruption, ASignalIgnoredFromTheStartStaysIgnored) {
    // As nohup starts a program: a hang-up must not end it, nor take its files.
    TempDir dir;
    const int status = in_child([&] {
        signal(SIGHUP, SIG_IGN);
        plat::RemovalRecord made;
        write_file(dir / "made.jpg", "made");
        plat::removal_record(made, wide(dir / "made.jpg").c_str(), plat::RemovalKind::file);
        raise(SIGHUP);
        _exit(7);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "status " << status;
    EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"made.jpg"});
}

TEST(Interruption, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
    TempDir dir;
    const int status = in_child([&] {
        const rlimit small{1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(2);
        plat::OutputFile out;
        if (!plat::output_create(out, wide(dir / "out.pdf").c_str())) _exit(2);
        const std::string bytes(4096, 'x');
        const bool written = plat::file_write(out.file(), bytes.data(), bytes.size());
        plat::output_abandon(out);
        _exit(written ? 4 : 3);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "a failed write, not SIGXFSZ: status " << status;
    EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{}) << "the abandoned output left nothing";
}

}  // namespace
