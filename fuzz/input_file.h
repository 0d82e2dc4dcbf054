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

// Aborts with a message: a broken expectation is a finding like a crash.
[[noreturn]] void fuzz_fail(const char* what);
