/*
 * Holds the harness's scratch files. fuzz_fail aborts with a message. InputFile keeps an anonymous
 * memfd and names it by its /proc/self/fd path; set refills it for each input and contents reads
 * it back. OutputDocument makes a private temporary folder and names a .pdf inside it; contents
 * reads that file, and the destructor removes the file and then the folder. Each object owns its
 * descriptor or folder for as long as it lives.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Aborting rather than exiting makes the fuzzer record the input as a crash.
void fuzz_fail(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

InputFile::InputFile(const char* name) {
    // MFD_CLOEXEC keeps the descriptor out of any program started with exec; a failure aborts the
    // run.
    fd_ = memfd_create(name, MFD_CLOEXEC);
    if (fd_ < 0) fuzz_fail("memfd_create failed");
    // The path is all ASCII, so widening it byte by byte into char16_t keeps it intact.
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    path_.assign(path.begin(), path.end());
}

InputFile::~InputFile() { close(fd_); }

void InputFile::set(const std::uint8_t* data, std::size_t size) {
    // Truncating first stops a shorter input from keeping the tail of the one before it; the loop
    // then writes at explicit offsets until every byte is in, and aborts on a zero or negative
    // return instead of spinning.
    if (ftruncate(fd_, 0) != 0) fuzz_fail("cannot empty the input file");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) fuzz_fail("cannot write the input file");
        done += static_cast<std::size_t>(n);
    }
}

std::string InputFile::contents() const {
    struct stat info;
    if (fstat(fd_, &info) != 0) fuzz_fail("cannot stat the file");
    // The size comes from fstat, and pread fills the string from there; a zero read before the end
    // aborts.
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pread(fd_, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) fuzz_fail("cannot read the file back");
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

OutputDocument::OutputDocument(const char* name) {
    // /dev/shm is used when it is writable, so results stay in memory; mkdtemp rewrites the XXXXXX
    // in place, so pattern then holds the folder it made.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/fuzz-output-XXXXXX";
    if (!mkdtemp(&pattern[0])) fuzz_fail("cannot make the output folder");
    folder_ = pattern;
    file_ = folder_ + "/" + name + ".pdf";
    path_.assign(file_.begin(), file_.end());
}

// The file goes first because rmdir removes only an empty folder; both results are ignored, so a
// run that wrote no document still cleans up.
OutputDocument::~OutputDocument() {
    unlink(file_.c_str());
    rmdir(folder_.c_str());
}

std::string OutputDocument::contents() const {
    // Reads in 64 KiB pieces until read returns 0; a negative return closes the file and then
    // aborts.
    const int fd = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fuzz_fail("the output document is missing");
    std::string bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    if (n < 0) fuzz_fail("cannot read the output document");
    return bytes;
}
