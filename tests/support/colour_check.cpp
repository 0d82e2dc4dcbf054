/*
 * Builds colour test charts and measures them with lcms2 and libjpeg. saved_rgb_profile turns
 * primaries and a curve into ICC bytes. make_patch_chart converts the fixed sRGB patch table into
 * such a profile and writes a JPEG that embeds it. reference_patches decodes that JPEG and carries
 * each patch's middle back to sRGB and Lab, and rendered_patches samples the same middles from a
 * page a reader rendered, at a placement that image_placements parsed from the PDF's content.
 * ColoursWithin compares the two lists pair by pair, and an empty profile string stands for sRGB
 * throughout.
 */
#include "colour_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>
#include <lcms2.h>

#include "jpeg_fixture.h"

namespace {

// lcms2's handles, each closed by its own function.
struct ProfileCloser {
    // Profiles and transforms are plain void pointers in lcms2, so each alias brings its own
    // deleter; unique_ptr never calls these for a null handle.
    void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
struct CurveFreer {
    void operator()(cmsToneCurve* c) const { cmsFreeToneCurve(c); }
};
struct MluFreer {
    void operator()(cmsMLU* m) const { cmsMLUfree(m); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;
using Curve = std::unique_ptr<cmsToneCurve, CurveFreer>;
using Mlu = std::unique_ptr<cmsMLU, MluFreer>;

// The white point shared by both built profiles, with Y of 1 so white is full luminance.
constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};

// Returns the profile's ICC bytes, or an empty string when any lcms2 step fails; since
// open_profile reads empty as sRGB, such a failure gives a chart with no embedded profile.
std::string saved_rgb_profile(const cmsCIExyYTRIPLE& primaries, const Curve& curve, double version,
                              const char* description) {
    // One curve object serves red, green and blue, and the caller keeps owning it.
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    Profile profile(cmsCreateRGBProfile(&kD65, &primaries, curves));
    Mlu text(cmsMLUalloc(nullptr, 1));
    if (!profile || !text || !cmsMLUsetASCII(text.get(), "en", "US", description) ||
        !cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, text.get()))
        return std::string();
    // The header version the callers ask for: 4.3 for Display P3, 2.1 for Adobe RGB.
    cmsSetProfileVersion(profile.get(), version);
    cmsUInt32Number size = 0;
    // Two passes: with a null buffer lcms2 only reports the size, the second call fills a buffer
    // of that size, and resize trims to what was written.
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size)) return std::string();
    std::string bytes(size, '\0');
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return std::string();
    bytes.resize(size);
    return bytes;
}

// Empty bytes mean sRGB; bytes that do not parse give a null Profile, which transform turns into a
// null Transform.
Profile open_profile(const std::string& bytes) {
    return Profile(bytes.empty() ? cmsCreate_sRGBProfile()
                                 : cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

// Relative colorimetric, in doubles (RGB from 0 to 1), without black point compensation.
Transform transform(const Profile& from, cmsUInt32Number from_format, const Profile& to, cmsUInt32Number to_format) {
    // Null when either profile is null, so callers need to test only the transform.
    return Transform(from && to ? cmsCreateTransform(from.get(), from_format, to.get(), to_format,
                                                     INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE)
                                : nullptr);
}

// sRGB colours inside its gamut, none at 0 or 255: saturated hues, light and
// dark ones, greys and skin.
constexpr std::array<std::array<int, 3>, kPatchColours> kPatchSrgb = {{
    {220, 40, 40},   {235, 140, 30},  {230, 215, 40},  {140, 200, 40},  {40, 170, 60},   {30, 170, 150},
    {40, 190, 220},  {40, 120, 210},  {45, 50, 190},   {120, 60, 190},  {200, 50, 180},  {230, 90, 140},
    {245, 190, 190}, {245, 225, 170}, {200, 235, 190}, {180, 225, 235}, {195, 195, 240}, {235, 195, 235},
    {110, 25, 25},   {100, 70, 20},   {30, 80, 35},    {20, 70, 90},    {30, 35, 100},   {80, 30, 80},
    {235, 235, 235}, {180, 180, 180}, {120, 120, 120}, {60, 60, 60},    {225, 180, 150}, {140, 95, 70},
}};

// The photo decoded by libjpeg into RGB; libjpeg's own error handling ends the
// test program on a photo it cannot read (the tests make every photo they decode).
std::vector<unsigned char> decode_rgb(const std::string& jpeg, int* width, int* height) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // Asking for RGB output makes every decoded row exactly width x 3 bytes, which the row
    // arithmetic below relies on.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(*width) * *height * 3);
    // One scanline per call, written straight into place: with width 288, row 1 starts at byte
    // 864.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * *width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

// sRGB (0 to 1) as Lab.
Lab srgb_to_lab(const double rgb[3]) {
    // Built once on the first call and reused; the Lab v4 profile made with a null white point
    // uses D50, the Lab the header promises.
    static const Transform to_lab = [] {
        Profile srgb(cmsCreate_sRGBProfile());
        Profile lab(cmsCreateLab4Profile(nullptr));
        return transform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL);
    }();
    cmsCIELab out{};
    cmsDoTransform(to_lab.get(), rgb, &out, 1);
    return {out.L, out.a, out.b};
}

std::string lab_text(const Lab& c) {
    char text[64];
    std::snprintf(text, sizeof text, "Lab(%.1f, %.1f, %.1f)", c.L, c.a, c.b);
    return text;
}

// The number after a run of spaces that ends before `end`, walking back; the
// start of that number, or npos when there is none.
std::size_t number_before(const std::string& text, std::size_t end, double* value) {
    std::size_t at = end;
    while (at > 0 && text[at - 1] == ' ') --at;
    const std::size_t stop = at;
    // Digits, points and minus signs make up the number, so -12.5 is read whole; with text ending
    // "240 0 0 cm" and end at the space before cm, it reads the last 0 and returns its start,
    // which becomes the next call's end.
    while (at > 0 && (std::isdigit(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '.' ||
                      text[at - 1] == '-'))
        --at;
    // Only spaces, or some other character, before the end: no number.
    if (at == stop) return std::string::npos;
    *value = std::strtod(text.substr(at, stop - at).c_str(), nullptr);
    return at;
}

}  // namespace

std::string display_p3_profile() {
    // sRGB's curve: linear below 0.04045, else ((v + 0.055) / 1.055) ^ 2.4.
    const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    Curve curve(cmsBuildParametricToneCurve(nullptr, 4, srgb));
    // Display P3's red, green and blue chromaticities, each with Y of 1.
    const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // Empty when the curve cannot be built, the same result as a failed save.
    return curve ? saved_rgb_profile(primaries, curve, 4.3, "Display P3") : std::string();
}

std::string adobe_rgb_profile() {
    // A pure power curve, exponent 563/256, about 2.199.
    Curve curve(cmsBuildGamma(nullptr, 563.0 / 256.0));
    const cmsCIExyYTRIPLE primaries = {{0.6400, 0.3300, 1.0}, {0.2100, 0.7100, 1.0}, {0.1500, 0.0600, 1.0}};
    return curve ? saved_rgb_profile(primaries, curve, 2.1, "Adobe RGB (1998)") : std::string();
}

std::string make_patch_chart(const PatchChart& chart) {
    const Profile srgb(cmsCreate_sRGBProfile());
    const Profile target = open_profile(chart.profile);
    const Transform into = transform(srgb, TYPE_RGB_DBL, target, TYPE_RGB_DBL);
    // The table holds 30 colours, so a chart of more patches, or a profile lcms2 cannot use, gives
    // an empty string.
    if (!into || chart.columns * chart.rows > kPatchColours) return std::string();
    JpegOptions options;
    // The default chart is 6 x 48 = 288 by 5 x 48 = 240 pixels.
    options.width = chart.columns * chart.patch;
    options.height = chart.rows * chart.patch;
    options.quality = 95;
    // The JPEG embeds the very bytes the colours were converted into, so drawing it through that
    // profile leads back to the sRGB table.
    options.icc_profile = chart.profile;
    options.pixels.resize(static_cast<std::size_t>(options.width) * options.height * 3);
    for (int i = 0; i < chart.columns * chart.rows; ++i) {
        // Patch i takes table colour i, scaled from 0-255 to 0-1 for the double format.
        const double in[3] = {kPatchSrgb[i][0] / 255.0, kPatchSrgb[i][1] / 255.0, kPatchSrgb[i][2] / 255.0};
        double out[3] = {0, 0, 0};
        cmsDoTransform(into.get(), in, out, 1);
        unsigned char value[3];
        // Out-of-range results are clipped before rounding, so 1.02 becomes 255.
        for (int c = 0; c < 3; ++c) value[c] = static_cast<unsigned char>(std::lround(std::clamp(out[c], 0.0, 1.0) * 255));
        // Row-major: with 6 columns, patch 7 lies in column 1, row 1, its corner at pixel (48,
        // 48).
        const int left = (i % chart.columns) * chart.patch, top = (i / chart.columns) * chart.patch;
        for (int y = top; y < top + chart.patch; ++y)
            for (int x = left; x < left + chart.patch; ++x)
                std::copy(value, value + 3, options.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * options.width + x) * 3);
    }
    return make_jpeg(options);
}

std::vector<Lab> reference_patches(const std::string& jpeg, const PatchChart& chart) {
    int width = 0, height = 0;
    const std::vector<unsigned char> rgb = decode_rgb(jpeg, &width, &height);
    const Profile photo = open_profile(chart.profile);
    const Profile srgb(cmsCreate_sRGBProfile());
    const Transform to_screen = transform(photo, TYPE_RGB_DBL, srgb, TYPE_RGB_DBL);
    // A photo of another size than the chart describes gives an empty list, which ColoursWithin
    // reports as a failure.
    if (!to_screen || width != chart.columns * chart.patch || height != chart.rows * chart.patch) return {};
    std::vector<Lab> patches;
    for (int i = 0; i < chart.columns * chart.rows; ++i) {
        // One pixel at the patch middle: with patch 48, patch 0 is read at (24, 24), where the
        // header's 16-pixel alignment keeps the colour flat.
        const int x = (i % chart.columns) * chart.patch + chart.patch / 2;
        const int y = (i / chart.columns) * chart.patch + chart.patch / 2;
        const unsigned char* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        const double in[3] = {pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0};
        double screen[3] = {0, 0, 0};
        cmsDoTransform(to_screen.get(), in, screen, 1);
        // Clipping mirrors the clamp in make_patch_chart, so colours beyond sRGB compare as the
        // screen would show them.
        for (double& v : screen) v = std::clamp(v, 0.0, 1.0);  // a screen shows no more than its gamut
        patches.push_back(srgb_to_lab(screen));
    }
    return patches;
}

std::vector<Placement> image_placements(const std::string& pdf) {
    std::vector<Placement> placements;
    // Each " cm /" is a candidate; searching from one past the match finds the next.
    for (std::size_t at = pdf.find(" cm /"); at != std::string::npos; at = pdf.find(" cm /", at + 1)) {
        // a b c d e f: b and c must be 0 (no rotation).
        double number[6];
        std::size_t start = at;
        bool whole = true;
        // Walks back six numbers, f first: for "q 288 0 0 240 0 0 cm /Im0 Do Q" it reads 0, 0,
        // 240, 0, 0, 288 into number[5] down to number[0]; a gap stops the walk.
        for (int i = 5; i >= 0 && whole; --i) {
            start = number_before(pdf, start, &number[i]);
            whole = start != std::string::npos;
        }
        // The name runs from after the slash (at + 5) to the next space, which must begin " Do";
        // anything else is not an image drawing and is skipped.
        const std::size_t name_end = pdf.find(' ', at + 5);
        if (!whole || number[1] != 0 || number[2] != 0 || name_end == std::string::npos ||
            pdf.compare(name_end, 3, " Do") != 0)
            continue;
        // e and f give the corner, a and d the size: the example yields x 0, y 0, 288 by 240, name
        // Im0.
        placements.push_back({number[4], number[5], number[0], number[3], pdf.substr(at + 5, name_end - at - 5)});
    }
    return placements;
}

Lab rendered_colour(const Raster& page, int x, int y, int half) {
    double sum[3] = {0, 0, 0};
    int count = 0;
    for (int v = y - half; v <= y + half; ++v)
        for (int u = x - half; u <= x + half; ++u) {
            // Pixels off the page are left out, so a square at an edge averages fewer pixels.
            if (u < 0 || v < 0 || u >= page.width || v >= page.height) continue;
            for (int c = 0; c < 3; ++c) sum[c] += page.at(u, v, c);
            ++count;
        }
    // Each channel's mean scaled to 0-1; when no pixel was counted a zero Lab is returned instead.
    const double rgb[3] = {sum[0] / (count * 255.0), sum[1] / (count * 255.0), sum[2] / (count * 255.0)};
    return count ? srgb_to_lab(rgb) : Lab{};
}

std::vector<Lab> rendered_patches(const Raster& page, int dpi, const Placement& where, const PatchChart& chart) {
    // Points to pixels: at 144 dpi one point is 2 pixels.
    const double scale = dpi / 72.0;
    const double patch_width = where.width / chart.columns * scale, patch_height = where.height / chart.rows * scale;
    // Half the sample side is a fifth of the patch, so the square covers about 2/5 of it: a
    // 48-pixel patch gives half 9 and a 19-pixel square.
    const int half = static_cast<int>(std::min(patch_width, patch_height) / 5);
    std::vector<Lab> patches;
    for (int i = 0; i < chart.columns * chart.rows; ++i) {
        // The image's first row is drawn at the top of its rectangle.
        const double x = where.x * scale + ((i % chart.columns) + 0.5) * patch_width;
        // Measured up from the page bottom as PDF does; the raster counts rows from the top, so py
        // flips it.
        const double y_up = (where.y + where.height) * scale - ((i / chart.columns) + 0.5) * patch_height;
        const int px = static_cast<int>(x), py = static_cast<int>(page.height - y_up);
        // The whole list is dropped as soon as any square would leave the page.
        if (px - half < 0 || py - half < 0 || px + half >= page.width || py + half >= page.height) return {};
        patches.push_back(rendered_colour(page, px, py, half));
    }
    return patches;
}

std::string photo_document(const std::string& jpeg, int width, int height, const std::string& icc_profile) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    // Scales the unit square to width x height points at the origin, so one image pixel is one
    // point.
    const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q";
    // Entry i of this list becomes object i + 1, which the 2 0 R, 3 0 R, 4 0 R and 5 0 R
    // references assume.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
            "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h + " /ColorSpace " +
            (icc_profile.empty() ? "/DeviceRGB" : "[/ICCBased 6 0 R]") +
            " /BitsPerComponent 8 /Filter /DCTDecode /Length " + std::to_string(jpeg.size()) + " >>\nstream\n" +
            jpeg + "\nendstream",
    };
    // The profile stream becomes object 6 only when there is one, matching the [/ICCBased 6 0 R]
    // chosen above; /N 3 gives its three components.
    if (!icc_profile.empty())
        objects.push_back("<< /N 3 /Length " + std::to_string(icc_profile.size()) + " >>\nstream\n" + icc_profile +
                          "\nendstream");
    std::string pdf = "%PDF-1.3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The byte offset of each object's header, recorded for the cross-reference table.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[24];
        // Each entry is exactly 20 bytes with a ten-digit offset, like the free entry above.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    // startxref gives the byte where the xref keyword begins.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

double ciede2000(const Lab& one, const Lab& other) {
    const cmsCIELab a = {one.L, one.a, one.b}, b = {other.L, other.a, other.b};
    // lcms2's CIEDE2000 with weights of 1 for lightness, chroma and hue.
    return cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
}

::testing::AssertionResult ColoursWithin(const std::vector<Lab>& expected, const std::vector<Lab>& drawn,
                                         double mean_limit, double max_limit) {
    // Empty or unequal lists fail at once, because both sampling helpers return empty when a chart
    // or placement does not fit.
    if (expected.empty() || expected.size() != drawn.size())
        return ::testing::AssertionFailure() << expected.size() << " colours expected, " << drawn.size()
                                             << " drawn (none: the page was not drawn, or the image lies off it)";
    double sum = 0, most = 0;
    std::string each;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double difference = ciede2000(expected[i], drawn[i]);
        sum += difference;
        most = std::max(most, difference);
        char line[160];
        std::snprintf(line, sizeof line, "  patch %2zu: expected %s, drawn %s, dE2000 %.2f\n", i + 1,
                      lab_text(expected[i]).c_str(), lab_text(drawn[i]).c_str(), difference);
        each += line;
    }
    const double mean = sum / static_cast<double>(expected.size());
    char summary[160];
    std::snprintf(summary, sizeof summary, "dE2000 mean %.2f (at most %.2f), max %.2f (at most %.2f)", mean, mean_limit,
                  most, max_limit);
    // A pass carries only the summary; a failure adds every patch's line.
    if (mean <= mean_limit && most <= max_limit) return ::testing::AssertionSuccess() << summary;
    return ::testing::AssertionFailure() << summary << "\n" << each;
}
