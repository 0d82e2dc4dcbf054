// veil's overwrite question on a real display (Xvfb): the box is found by its
// caption, answered from the keyboard as a user would, and the answer decides.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine.h"

namespace {

// Starts Xvfb, runs the .exe on it in a Wine prefix of its own (a prefix whose
// desktop was made without a display, like the one the other tests share,
// cannot show a window), waits for the window captioned 復元, presses `key` in
// it, and prints the program's exit code as "exit=N". Xvfb and Wine (whose
// server outlives the program) write elsewhere, so that the test's pipes close.
constexpr char kScript[] = R"script(display=":$(( 90 + $$ % 100 ))"
Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 & server=$!
# A new prefix must not stop to offer Mono or Gecko.
export DISPLAY="$display" WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml=" LC_ALL=ja_JP.UTF-8
trap 'wineserver -k >/dev/null 2>&1; kill $server 2>/dev/null' EXIT
sleep 1
[ -d "$WINEPREFIX/drive_c" ] || wine wineboot >/dev/null 2>&1
wine "$2" "$3" >/dev/null 2>&1 & program=$!
if timeout 60 xdotool search --sync --name '復元' >/dev/null; then
  sleep 1
  xdotool key "$4"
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
                                           windows_program("veil"), windows_path(work / "plan.pdf"), c.key});
        EXPECT_EQ(run.out.find("no question"), std::string::npos) << "the question never showed";
        EXPECT_NE(run.out.find("exit=0"), std::string::npos) << run.out << run.err;
        EXPECT_EQ(read_file(file), c.replaced ? "the hidden version\n" : "newer work\n");
    }
}

}  // namespace
