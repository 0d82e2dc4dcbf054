// A decoded picture collected whole, rows white until given, for tests of the
// decoders that hand out rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/jpeg_codec.h"

struct CollectedPicture final : plat::PixelRows {
    int width = 0, height = 0, components = 0;
    int begun = 0;  // calls of begin
    std::vector<unsigned char> pixels;
    void begin(int w, int h, int n) override {
        width = w;
        height = h;
        components = n;
        ++begun;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(n), 255);
    }
    void row(const unsigned char* given, int y) override {
        std::copy(given, given + static_cast<std::ptrdiff_t>(width) * components,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y) * width * components);
    }
    const unsigned char* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * static_cast<std::size_t>(components)];
    }
};
