// A file that holds one fuzz input, for entry points that take a path. It lives
// in memory (memfd) and is reached through /proc/self/fd, so no run touches the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class InputFile {
public:
    explicit InputFile(const char* name);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Replaces the file's contents; aborts when the file cannot take them.
    void set(const std::uint8_t* data, std::size_t size);
    const char16_t* path() const { return path_.c_str(); }
    std::string contents() const;

private:
    int fd_ = -1;
    std::u16string path_;
};

// The document a target writes: outputs are written beside their final name and
// moved over it, so they need a real folder (a private one under /dev/shm, in
// memory where it exists). Removed with what it holds.
class OutputDocument {
public:
    explicit OutputDocument(const char* name);
    ~OutputDocument();
    OutputDocument(const OutputDocument&) = delete;
    OutputDocument& operator=(const OutputDocument&) = delete;

    const char16_t* path() const { return path_.c_str(); }
    std::string contents() const;

private:
    std::string folder_;
    std::string file_;
    std::u16string path_;
};

// Aborts with a message: a broken expectation is a finding like a crash.
[[noreturn]] void fuzz_fail(const char* what);
