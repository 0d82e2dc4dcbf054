// What a mapped view does the same way on every system: it moves, and it unmaps
// itself (through the backend's reset) when it goes.
#include <utility>

#include "platform.h"

namespace plat {

MappedView::~MappedView() { reset(); }

MappedView::MappedView(MappedView&& other) noexcept
    : data_(other.data_), size_(other.size_), mapped_empty_(other.mapped_empty_), guard_(other.guard_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.mapped_empty_ = false;
    other.guard_ = -1;
}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
    if (this != &other) {
        reset();
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(mapped_empty_, other.mapped_empty_);
        std::swap(guard_, other.guard_);
    }
    return *this;
}

}  // namespace plat
