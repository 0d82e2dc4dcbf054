// Makes the data files of the suite: the ICC profiles sRGB.icc, sGray.icc,
// sCMYK.icc and sepia.icc, and the soft mask picture mask.jpg.
//
// A tool for the build machine only (it links Little CMS 2 and libjpeg; the
// programs link neither). The files it writes are committed, so that every
// machine ships the same bytes; run data/regenerate to make them again.
//
// The profiles are ICC version 2, so that each description is the
// text-description type ('desc') that the suite's profile reader expects.

#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr double kVersion = 2.1;
constexpr const char* kCopyright = "No copyright, use freely";

// Every profile carries the same creation date, so that the files do not
// change when they are made again.
void fix_creation_date(std::vector<unsigned char>& bytes) {
    const unsigned short date[6] = {2026, 1, 1, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        bytes[24 + 2 * i] = static_cast<unsigned char>(date[i] >> 8);
        bytes[25 + 2 * i] = static_cast<unsigned char>(date[i] & 0xFF);
    }
}

bool write_text_tag(cmsHPROFILE profile, cmsTagSignature tag, const char* text) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    bool ok = mlu != nullptr && cmsMLUsetASCII(mlu, "en", "US", text) && cmsWriteTag(profile, tag, mlu);
    cmsMLUfree(mlu);
    return ok;
}

bool finish_and_save(cmsHPROFILE profile, const char* description, const std::string& path) {
    cmsSetProfileVersion(profile, kVersion);
    if (!write_text_tag(profile, cmsSigProfileDescriptionTag, description) ||
        !write_text_tag(profile, cmsSigCopyrightTag, kCopyright))
        return false;
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size)) return false;
    std::vector<unsigned char> bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return false;
    fix_creation_date(bytes);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    ok = std::fclose(out) == 0 && ok;
    std::printf("%s: %u bytes, \"%s\"\n", path.c_str(), static_cast<unsigned>(bytes.size()), description);
    return ok;
}

// The sRGB transfer curve (IEC 61966-2.1), as a table of 1024 entries: the
// form a version 2 profile stores.
cmsToneCurve* srgb_curve() {
    const cmsFloat64Number params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* exact = cmsBuildParametricToneCurve(nullptr, 4, params);
    if (exact == nullptr) return nullptr;
    constexpr int kEntries = 1024;
    cmsUInt16Number table[kEntries];
    for (int i = 0; i < kEntries; ++i) {
        const double v = cmsEvalToneCurveFloat(exact, static_cast<cmsFloat32Number>(i / (kEntries - 1.0)));
        table[i] = static_cast<cmsUInt16Number>(std::lround((v < 0 ? 0 : (v > 1 ? 1 : v)) * 65535));
    }
    cmsFreeToneCurve(exact);
    return cmsBuildTabulatedToneCurve16(nullptr, kEntries, table);
}

bool make_srgb(const std::string& path) {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    bool ok = profile != nullptr && finish_and_save(profile, "sRGB IEC61966-2.1", path);
    if (profile) cmsCloseProfile(profile);
    return ok;
}

bool make_gray(const std::string& path) {
    cmsToneCurve* curve = srgb_curve();
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    bool ok = profile != nullptr && finish_and_save(profile, "Gray with sRGB tone curve", path);
    if (profile) cmsCloseProfile(profile);
    cmsFreeToneCurve(curve);
    return ok;
}

// CMYK device values work like the simple conversion PDF viewers apply to
// DeviceCMYK without a profile: ink subtracts from sRGB white, black scales.
struct CmykCargo {
    cmsHTRANSFORM rgb_to_lab;
    cmsHTRANSFORM lab_to_rgb;
};

int cmyk_to_lab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
    const auto* c = static_cast<const CmykCargo*>(cargo);
    const double k = in[3] / 65535.0;
    const double rgb[3] = {(1 - in[0] / 65535.0) * (1 - k), (1 - in[1] / 65535.0) * (1 - k),
                           (1 - in[2] / 65535.0) * (1 - k)};
    cmsCIELab lab;
    cmsDoTransform(c->rgb_to_lab, rgb, &lab, 1);
    cmsFloat2LabEncodedV2(out, &lab);
    return 1;
}

int lab_to_cmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
    const auto* c = static_cast<const CmykCargo*>(cargo);
    cmsCIELab lab;
    cmsLabEncoded2FloatV2(&lab, in);
    double rgb[3];
    cmsDoTransform(c->lab_to_rgb, &lab, rgb, 1);
    for (double& v : rgb) v = v < 0 ? 0 : (v > 1 ? 1 : v);
    const double max = std::fmax(rgb[0], std::fmax(rgb[1], rgb[2]));
    const double k = 1 - max;
    for (int i = 0; i < 3; ++i) {
        const double ink = max > 0 ? (max - rgb[i]) / max : 0;
        out[i] = static_cast<cmsUInt16Number>(std::lround(ink * 65535));
    }
    out[3] = static_cast<cmsUInt16Number>(std::lround(k * 65535));
    return 1;
}

cmsPipeline* clut_pipeline(int grid, int inputs, int outputs, cmsSAMPLER16 sampler, void* cargo) {
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, grid, inputs, outputs, nullptr);
    if (pipeline == nullptr || clut == nullptr || !cmsStageSampleCLut16bit(clut, sampler, cargo, 0) ||
        !cmsPipelineInsertStage(pipeline, cmsAT_END, clut)) {
        if (clut) cmsStageFree(clut);
        if (pipeline) cmsPipelineFree(pipeline);
        return nullptr;
    }
    return pipeline;
}

bool make_cmyk(const std::string& path) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab2Profile(cmsD50_xyY());
    CmykCargo cargo{cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0),
                    cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0)};
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    bool ok = cargo.rgb_to_lab && cargo.lab_to_rgb && profile;
    if (ok) {
        cmsSetProfileVersion(profile, kVersion);
        cmsSetDeviceClass(profile, cmsSigOutputClass);
        cmsSetColorSpace(profile, cmsSigCmykData);
        cmsSetPCS(profile, cmsSigLabData);
        cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
        cmsPipeline* a_to_b = clut_pipeline(9, 4, 3, cmyk_to_lab, &cargo);
        cmsPipeline* b_to_a = clut_pipeline(17, 3, 4, lab_to_cmyk, &cargo);
        ok = a_to_b && b_to_a && cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()) &&
             cmsWriteTag(profile, cmsSigAToB0Tag, a_to_b) && cmsWriteTag(profile, cmsSigBToA0Tag, b_to_a) &&
             finish_and_save(profile, "CMYK simple inks", path);
        if (a_to_b) cmsPipelineFree(a_to_b);
        if (b_to_a) cmsPipelineFree(b_to_a);
    }
    if (profile) cmsCloseProfile(profile);
    if (cargo.rgb_to_lab) cmsDeleteTransform(cargo.rgb_to_lab);
    if (cargo.lab_to_rgb) cmsDeleteTransform(cargo.lab_to_rgb);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return ok;
}

// An RGB profile that renders every colour as one warm brown at the lightness
// sRGB gives it. The brown is strongest in the middle tones and fades to neutral
// towards black and white, so that white paper stays white and black stays
// black. A lookup table from RGB to Lab carries it.
constexpr double kSepiaHueA = 6.0;    // the tone's direction in the a*b* plane
constexpr double kSepiaHueB = 24.0;   // (a warm yellowish brown)
constexpr int kSepiaGridPoints = 17;

int sample_sepia(const cmsUInt16Number in[], cmsUInt16Number out[], void* transform) {
    const double rgb[3] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0};
    cmsCIELab lab;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), rgb, &lab, 1);
    // Full strength at L* 50, none at 0 and 100.
    const double strength = std::sin(M_PI * std::fmin(std::fmax(lab.L, 0.0), 100.0) / 100.0);
    const cmsCIELab toned{lab.L, kSepiaHueA * strength, kSepiaHueB * strength};
    cmsFloat2LabEncodedV2(out, &toned);
    return TRUE;
}

bool make_sepia(const std::string& path) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    cmsHTRANSFORM to_lab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, kSepiaGridPoints, 3, 3, nullptr);
    bool ok = to_lab && profile && lut && clut && cmsStageSampleCLut16bit(clut, sample_sepia, to_lab, 0) &&
              cmsPipelineInsertStage(lut, cmsAT_BEGIN, clut);
    if (ok) {
        clut = nullptr;  // the pipeline owns it now
        cmsSetProfileVersion(profile, kVersion);
        cmsSetDeviceClass(profile, cmsSigDisplayClass);
        cmsSetColorSpace(profile, cmsSigRgbData);
        cmsSetPCS(profile, cmsSigLabData);
        ok = cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()) && cmsWriteTag(profile, cmsSigAToB0Tag, lut) &&
             finish_and_save(profile, "Sepia tone", path);
    }
    if (clut) cmsStageFree(clut);
    if (lut) cmsPipelineFree(lut);
    if (profile) cmsCloseProfile(profile);
    if (to_lab) cmsDeleteTransform(to_lab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return ok;
}

// A round soft vignette: white in the middle, fading to black well before the
// edges, so that the corners of a masked photograph show the page.
bool make_mask(const std::string& path) {
    constexpr int kSize = 400;
    constexpr double kInner = 0.55, kOuter = 0.92;  // radii as fractions of half the side
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5 - kSize / 2.0) / (kSize / 2.0);
            const double dy = (y + 0.5 - kSize / 2.0) / (kSize / 2.0);
            const double r = std::sqrt(dx * dx + dy * dy);
            double t = (kOuter - r) / (kOuter - kInner);
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            const double value = t * t * (3 - 2 * t);  // smooth at both ends
            pixels[static_cast<std::size_t>(y) * kSize + x] = static_cast<unsigned char>(std::lround(value * 255));
        }
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = kSize;
    cinfo.image_height = kSize;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &pixels[static_cast<std::size_t>(cinfo.next_scanline) * kSize];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const bool ok = std::fclose(out) == 0;
    std::printf("%s: %d x %d greyscale vignette\n", path.c_str(), kSize, kSize);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
    const bool ok = make_srgb(folder + "sRGB.icc") && make_gray(folder + "sGray.icc") &&
                    make_cmyk(folder + "sCMYK.icc") && make_sepia(folder + "sepia.icc") &&
                    make_mask(folder + "mask.jpg");
    if (!ok) std::fprintf(stderr, "make_data: could not make every file\n");
    return ok ? 0 : 1;
}
