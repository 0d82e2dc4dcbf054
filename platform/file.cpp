// What an open file does the same way on every system: ownership of the
// descriptor or handle, and reading an exact count on top of file_read.
#include "platform.h"

namespace plat {

File::~File() { file_close(*this); }

File::File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        file_close(*this);
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

void File::adopt(std::intptr_t handle) {
    file_close(*this);
    handle_ = handle;
}

std::intptr_t File::release() {
    const std::intptr_t handle = handle_;
    handle_ = -1;
    return handle;
}

bool file_read_exact(File& file, void* buffer, std::size_t size) {
    auto* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        std::size_t got = 0;
        if (!file_read(file, p, size, &got) || got == 0) return false;
        p += got;
        size -= got;
    }
    return true;
}

}  // namespace plat
