#include "input_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

void fuzz_fail(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

InputFile::InputFile(const char* name) {
    fd_ = memfd_create(name, MFD_CLOEXEC);
    if (fd_ < 0) fuzz_fail("memfd_create failed");
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    path_.assign(path.begin(), path.end());
}

InputFile::~InputFile() { close(fd_); }

void InputFile::set(const std::uint8_t* data, std::size_t size) {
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
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pread(fd_, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) fuzz_fail("cannot read the file back");
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}
