// Small JPEG pictures of photographs, for contact sheets. On Linux libjpeg-turbo
// decodes and encodes them; on Windows the system's imaging component does.
#pragma once

#include <vector>

namespace plat {

struct ThumbnailImage {
    std::vector<unsigned char> jpeg;  // a baseline colour JPEG file
    int width = 0;
    int height = 0;
};

// Decodes the JPEG photograph at `path` at the smallest scale the decoder offers
// that keeps its longer side at least `long_side` pixels, shrinks it to
// `long_side` pixels on that side (a smaller photo keeps its size) and encodes
// the result. The photo is never held whole: rows are shrunk as they are
// decoded. Damaged data give what the decoder makes of them (rows after a break
// filled by it, or left white where it gives up). False when not even the
// photo's header can be decoded.
bool make_thumbnail(const char16_t* path, int long_side, ThumbnailImage* out);

}  // namespace plat
