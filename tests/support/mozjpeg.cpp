/*
 * Runs the MozJPEG node script on a PPM into a scratch folder and returns the JPEG bytes, or empty
 * on failure.
 */
#include "mozjpeg.h"

#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

std::string mozjpeg_encode(const std::string& ppm_path, int quality) {
    TempDir scratch;
    const std::string out = scratch / "mozjpeg.jpg";
    const RunResult r = run_command(
        {SUITE_NODE, SUITE_MOZJPEG_SCRIPT, SUITE_NODE_MODULES, ppm_path, out, std::to_string(quality)});
    return r.exit_code == 0 ? read_file(out) : std::string();
}
