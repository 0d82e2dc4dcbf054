// pdf_extract_pages on an arbitrary document, mapped from memory, into a scratch
// folder: as combine (no restriction) and as veil (restricted). After each call
// the current directory is restored and the folder emptied.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "input_file.h"
#include "pdfreader/reader.h"

namespace fs = std::filesystem;

namespace {

// The target folder sits three levels below a fresh folder of its own, so that a
// label that climbs out of it leaves a file where the check below sees it.
struct Scratch {
    fs::path home = fs::current_path();
    fs::path root;
    fs::path folder;
    std::u16string folder_path;

    Scratch() {
        char name[] = "/tmp/fuzz-extract-XXXXXX";
        if (!mkdtemp(name)) fuzz_fail("cannot make the scratch folder");
        root = name;
        folder = root / "a" / "b" / "out";
        fs::create_directories(folder);
        const std::string text = folder.string();
        folder_path.assign(text.begin(), text.end());
        // The reader asks before replacing a file; the answer must come at once (No).
        const int null_input = open("/dev/null", O_RDONLY);
        if (null_input < 0 || dup2(null_input, 0) < 0) fuzz_fail("cannot take standard input from /dev/null");
        close(null_input);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The number of files the call left in the folder; empties it.
    std::size_t clean() {
        fs::current_path(home);
        for (const fs::path& level : {root, root / "a", root / "a" / "b"})
            if (std::distance(fs::directory_iterator(level), fs::directory_iterator()) != 1)
                fuzz_fail("a file was written outside the target folder");
        std::size_t files = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            ++files;
            fs::remove_all(entry.path());
        }
        return files;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile input("pdf-input");
    static Scratch scratch;
    input.set(data, size);
    for (int restricted : {0, 1}) {
        // The scratch folder starts empty, so no question can arise: none is answered.
        const int handled = pdf_extract_pages(input.path(), scratch.folder_path.c_str(), restricted, nullptr);
        const std::size_t written = scratch.clean();
        // Success means every page became exactly one file; a failure still never
        // writes more files than the writer could have made pages (nor any
        // temporary file, which clean() would count).
        if (handled < 0 || (handled > 0 && written != static_cast<std::size_t>(handled)) ||
            written > static_cast<std::size_t>(kMaxDocumentPages))
            fuzz_fail("the files written do not match the pages reported");
    }
    return 0;
}
