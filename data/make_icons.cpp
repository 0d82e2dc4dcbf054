// Draws the seven programs' Windows icons: data/icons/PROGRAM.ico, each a
// white page with a motif of its own (a photo, a sepia vignette, a stack of
// pages, a stamp, a sheet of twelve, a contact sheet, a pie), at 16, 32 and
// 48 pixels, 32-bit with alpha.
//
// A tool for the build machine only, with no library beyond the standard one.
// The icons are committed, like the profiles; data/regenerate makes them again.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Colour {
    double r, g, b, a;
};

constexpr Colour kClear = {0, 0, 0, 0};
constexpr Colour kPaper = {1, 1, 1, 1};
constexpr Colour kEdge = {0.45, 0.45, 0.5, 1};

bool inside_box(double x, double y, double left, double top, double right, double bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

bool inside_circle(double x, double y, double cx, double cy, double radius) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
}

// The page every icon shares: a sheet with an outline and a folded corner.
// x and y run from 0 to 1, y downwards.
bool page(double x, double y, Colour* out) {
    const double left = 0.14, top = 0.04, right = 0.86, bottom = 0.96, fold = 0.2;
    if (!inside_box(x, y, left, top, right, bottom)) return false;
    if (x - (right - fold) > y - top) return false;  // the corner folded away
    const double edge = 0.045;
    const bool on_edge = x < left + edge || y > bottom - edge || y < top + edge || x > right - edge ||
                         std::fabs((x - (right - fold)) - (y - top)) < edge;
    const bool on_fold = x > right - fold && y < top + fold && x - (right - fold) < y - top &&
                         (y > top + fold - edge || (x > right - fold && x < right - fold + edge));
    *out = on_edge || on_fold ? kEdge : kPaper;
    return true;
}

// Each program's motif over the page; false where the page shows.
bool motif(const std::string& program, double x, double y, Colour* out) {
    if (program == "folio") {  // one photo: sky, sun and a hill
        if (!inside_box(x, y, 0.24, 0.3, 0.76, 0.72)) return false;
        if (inside_circle(x, y, 0.62, 0.42, 0.06)) *out = {1, 0.8, 0.1, 1};
        else if (y > 0.62 - 0.25 * std::sin((x - 0.24) * 6)) *out = {0.2, 0.6, 0.25, 1};
        else *out = {0.35, 0.6, 0.95, 1};
        return true;
    }
    if (program == "sepia") {  // a brown vignette fading to the page
        const double d = std::hypot(x - 0.5, y - 0.52) / 0.3;
        if (d >= 1) return false;
        const double strength = d < 0.6 ? 1 : (1 - d) / 0.4;
        *out = {0.55, 0.35, 0.18, strength};
        return true;
    }
    if (program == "combine") {  // three photos stacked into one document
        for (int i = 2; i >= 0; --i) {
            const double dx = 0.08 * i, dy = -0.08 * i;
            if (!inside_box(x, y, 0.22 + dx, 0.42 + dy, 0.6 + dx, 0.74 + dy)) continue;
            const bool rim = !inside_box(x, y, 0.25 + dx, 0.45 + dy, 0.57 + dx, 0.71 + dy);
            const Colour fill[] = {{0.95, 0.55, 0.1, 1}, {0.2, 0.65, 0.6, 1}, {0.45, 0.35, 0.8, 1}};
            *out = rim ? Colour{1, 1, 1, 1} : fill[i];
            return true;
        }
        return false;
    }
    if (program == "veil") {  // a red stamp over dark hidden bytes
        const bool stamp = inside_box(x, y, 0.2, 0.4, 0.8, 0.6) && !inside_box(x, y, 0.25, 0.45, 0.75, 0.55);
        if (stamp) *out = {0.85, 0.1, 0.1, 1};
        else if (inside_box(x, y, 0.24, 0.24, 0.76, 0.82) && static_cast<int>(x * 40 + y * 23) % 3 == 0)
            *out = {0.15, 0.15, 0.2, 1};
        else return false;
        return true;
    }
    if (program == "dozen") {  // twelve copies, three across and four up
        const double cx = (x - 0.22) / 0.56 * 3, cy = (y - 0.2) / 0.68 * 4;
        if (cx < 0 || cx >= 3 || cy < 0 || cy >= 4) return false;
        const double fx = cx - std::floor(cx), fy = cy - std::floor(cy);
        if (fx < 0.12 || fx > 0.88 || fy < 0.1 || fy > 0.9) return false;
        *out = fy < 0.55 ? Colour{0.95, 0.75, 0.55, 1} : Colour{0.2, 0.35, 0.7, 1};
        return true;
    }
    if (program == "index") {  // a contact sheet: thumbnails with captions
        const double cx = (x - 0.2) / 0.6 * 3, cy = (y - 0.2) / 0.66 * 3;
        if (cx < 0 || cx >= 3 || cy < 0 || cy >= 3) return false;
        const double fx = cx - std::floor(cx), fy = cy - std::floor(cy);
        if (fx < 0.1 || fx > 0.9) return false;
        if (fy < 0.6) *out = Colour{0.25 + 0.2 * std::floor(cx), 0.5, 0.75 - 0.2 * std::floor(cy), 1};
        else if (fy > 0.7 && fy < 0.82) *out = {0.3, 0.3, 0.3, 1};
        else return false;
        return true;
    }
    if (program == "circle") {  // a pie in three slices, from twelve o'clock
        if (!inside_circle(x, y, 0.5, 0.54, 0.3)) return false;
        double turn = std::atan2(x - 0.5, 0.54 - y) / (2 * M_PI);
        if (turn < 0) turn += 1;
        if (turn < 0.45) *out = {0.9, 0.3, 0.2, 1};
        else if (turn < 0.75) *out = {0.2, 0.5, 0.85, 1};
        else *out = {0.95, 0.8, 0.2, 1};
        return true;
    }
    return false;
}

Colour over(Colour top, Colour bottom) {
    const double a = top.a + bottom.a * (1 - top.a);
    if (a <= 0) return kClear;
    return {(top.r * top.a + bottom.r * bottom.a * (1 - top.a)) / a,
            (top.g * top.a + bottom.g * bottom.a * (1 - top.a)) / a,
            (top.b * top.a + bottom.b * bottom.a * (1 - top.a)) / a, a};
}

// One pixel, the mean of 4 x 4 samples (straight alpha).
Colour pixel(const std::string& program, int px, int py, int size) {
    double r = 0, g = 0, b = 0, a = 0;
    constexpr int kSamples = 4;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            const double x = (px + (sx + 0.5) / kSamples) / size, y = (py + (sy + 0.5) / kSamples) / size;
            Colour c = kClear;
            if (page(x, y, &c)) {
                Colour m;
                if (motif(program, x, y, &m)) c = over(m, c);
            }
            r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
    if (a <= 0) return kClear;
    return {r / a, g / a, b / a, a / (kSamples * kSamples)};
}

void put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

unsigned char channel(double value) { return static_cast<unsigned char>(std::lround(value * 255)); }

// One icon image: a BITMAPINFOHEADER (twice the height: colour, then the
// mask), BGRA rows bottom up, and an AND mask of zeros (the alpha decides).
std::vector<unsigned char> icon_image(const std::string& program, int size) {
    std::vector<unsigned char> out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(size * 2));
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const Colour c = pixel(program, x, y, size);
            out.push_back(channel(c.b));
            out.push_back(channel(c.g));
            out.push_back(channel(c.r));
            out.push_back(channel(c.a));
        }
    const int mask_row = ((size + 31) / 32) * 4;
    out.insert(out.end(), static_cast<std::size_t>(mask_row * size), 0);
    return out;
}

bool write_icon(const std::string& program, const std::string& path) {
    const int sizes[] = {16, 32, 48};
    std::vector<std::vector<unsigned char>> images;
    for (int size : sizes) images.push_back(icon_image(program, size));
    std::vector<unsigned char> out;
    put16(out, 0);
    put16(out, 1);  // an icon
    put16(out, 3);
    std::uint32_t offset = 6 + 16 * 3;
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<unsigned char>(sizes[i]));
        out.push_back(static_cast<unsigned char>(sizes[i]));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    ok = std::fclose(file) == 0 && ok;
    std::printf("%s: %zu bytes\n", path.c_str(), out.size());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "icons";
    for (const char* program : {"folio", "sepia", "combine", "veil", "dozen", "index", "circle"})
        if (!write_icon(program, folder + "/" + program + ".ico")) return 1;
    return 0;
}
