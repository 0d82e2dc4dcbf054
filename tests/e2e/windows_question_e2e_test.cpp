// veil's overwrite question on a real display (Xvfb): the box is found by its
// caption, answered from the keyboard as a user would, and the answer decides.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine.h"

namespace {

// Starts Xvfb, runs the .exe on it in a Wine prefix of its own (a prefix whose
// desktop was made without a display, like the one the other tests share,
// cannot show a window), waits for the window captioned `caption`, presses `key` in
// it (and Return in a report that follows it), and prints the program's exit
// code as "exit=N". Xvfb and Wine (whose
// server outlives the program) write elsewhere, so that the test's pipes close.
constexpr char kScript[] = R"script(display=":$(( 90 + $$ % 100 ))"
Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 & server=$!
# A new prefix must not stop to offer Mono or Gecko.
export DISPLAY="$display" WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml=" LC_ALL=ja_JP.UTF-8
trap 'wineserver -k >/dev/null 2>&1; kill $server 2>/dev/null' EXIT
sleep 1
[ -d "$WINEPREFIX/drive_c" ] || wine wineboot >/dev/null 2>&1
wine "$2" "$3" >/dev/null 2>&1 & program=$!
if timeout 60 xdotool search --sync --name "$5" >/dev/null; then
  sleep 1
  xdotool key "$4"
  # A report that follows the answer (a file kept) is closed as a user would.
  for i in $(seq 1 30); do
    kill -0 $program 2>/dev/null || break
    sleep 1
    if xdotool search --name "$5" >/dev/null 2>&1; then xdotool key Return; fi
  done
else
  echo "no question"
fi
wait $program
echo "exit=$?"
)script";

TEST(WindowsOverwriteQuestion, TheKeyboardsAnswerDecidesAndNoIsTheDefault) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool"})
        if (!file_exists(tool)) GTEST_SKIP() << "no " << tool;
    struct Case {
        const char* key;
        bool replaced;
    };
    // "Return" presses the default button, which must be No.
    TempDir prefix;
    for (const Case& c : {Case{"y", true}, Case{"n", false}, Case{"Return", false}}) {
        SCOPED_TRACE(c.key);
        TempDir work;
        const std::string file = work / "plan.txt";
        // The document from the Linux build: the two builds write the same bytes.
        ASSERT_TRUE(write_file(file, "the hidden version\n"));
        ASSERT_EQ(0, run_command({suite_program("veil"), file}).exit_code);
        ASSERT_TRUE(write_file(file, "newer work\n"));
        const RunResult run = run_command({"bash", "-c", kScript, "question", prefix / "wine",
                                           windows_program("veil"), windows_path(work / "plan.pdf"), c.key, "復元"});
        EXPECT_EQ(run.out.find("no question"), std::string::npos) << "the question never showed";
        EXPECT_NE(run.out.find("exit=0"), std::string::npos) << run.out << run.err;
        EXPECT_EQ(read_file(file), c.replaced ? "the hidden version\n" : "newer work\n");
    }
}

// folio over a PDF of another program's: its question, under its caption,
// decides; Return takes No, which keeps the file and names the photo.
TEST(WindowsReplaceQuestion, TheKeyboardsAnswerDecidesAndNoIsTheDefault) {
    SKIP_WITHOUT_WINDOWS_BUILD();
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool"})
        if (!file_exists(tool)) GTEST_SKIP() << "no " << tool;
    struct Case {
        const char* key;
        bool replaced;
    };
    TempDir prefix;
    for (const Case& c : {Case{"y", true}, Case{"Return", false}}) {
        SCOPED_TRACE(c.key);
        TempDir work;
        ASSERT_TRUE(write_jpeg(work / "photo.jpg", JpegOptions{}));
        const std::string mine = "%PDF-1.7\nthe user's own scan\n";
        ASSERT_TRUE(write_file(work / "photo.pdf", mine));
        const RunResult run = run_command({"bash", "-c", kScript, "question", prefix / "wine", windows_program("folio"),
                                           windows_path(work / "photo.jpg"), c.key, "Folio Error"});
        EXPECT_EQ(run.out.find("no question"), std::string::npos) << "the question never showed";
        EXPECT_NE(run.out.find(c.replaced ? "exit=0" : "exit=1"), std::string::npos) << run.out << run.err;
        if (c.replaced) {
            EXPECT_TRUE(PassesIndependentReaders(work / "photo.pdf"));
        } else {
            EXPECT_EQ(mine, read_file(work / "photo.pdf"));
        }
    }
}

}  // namespace
