#include "page_order.h"

int compare_entry_names(const void* a, const void* b) {
    const char16_t* x = static_cast<const PageEntry*>(a)->name;
    const char16_t* y = static_cast<const PageEntry*>(b)->name;
    // The names are zero-terminated inside their fixed buffers; stop at the end
    // of the buffer all the same.
    for (std::size_t i = 0; i < kPageNameUnits; ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
        if (x[i] == 0) return 0;
    }
    return 0;
}
