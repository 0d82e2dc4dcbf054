/*
 * Chooses and applies the colour conversion of a frame's components. conversion_of decides it from
 * the JFIF and Adobe segments and the component ids. ids_first_agrees checks that choice against
 * well-known id sets, and ycc_to_rgb converts one sample.
 */
#include "eighth_colour.h"

#include <cstdint>
#include <initializer_list>

namespace eighth {

namespace {

bool ids_are(const Decoder& d, std::initializer_list<int> ids) {
    // Compares d.components in order against the list, so the list must not be longer than the
    // components held.
    int c = 0;
    for (int id : ids)
        if (d.components[c++].id != id) return false;
    return true;
}

unsigned char clamp(std::int32_t value) {
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

Conversion conversion_of(const Decoder& d) {
    if (d.count == 3) {
        if (d.saw_jfif) return Conversion::ycc_to_rgb;
        // With an Adobe segment, transform 0 means the three components are stored as they are.
        if (d.saw_adobe) return d.adobe_transform == 0 ? Conversion::none : Conversion::ycc_to_rgb;
        const bool rgb = d.components[0].id == 'R' && d.components[1].id == 'G' && d.components[2].id == 'B';
        return rgb ? Conversion::none : Conversion::ycc_to_rgb;
    }
    // Four components are YCCK only by an Adobe segment (any transform but 0);
    // without one they are plain CMYK.
    if (d.count == kMaxComponents && d.saw_adobe && d.adobe_transform != 0) return Conversion::ycck_to_cmyk;
    return Conversion::none;
}

bool ids_first_agrees(const Decoder& d) {
    const Conversion ours = conversion_of(d);
    if (d.count == 3) {
        if (ids_are(d, {1, 2, 3})) return ours == Conversion::ycc_to_rgb;
        if (ids_are(d, {'R', 'G', 'B'})) return ours == Conversion::none;
        // These id sets give false whatever conversion_of chose. Any id set not listed here gives
        // true.
        if (ids_are(d, {1, 0x22, 0x23}) || ids_are(d, {'r', 'g', 'b'})) return false;
    } else if (d.count == kMaxComponents) {
        if (ids_are(d, {1, 2, 3, 4})) return ours == Conversion::ycck_to_cmyk;
        if (ids_are(d, {'C', 'M', 'Y', 'K'})) return ours == Conversion::none;
    }
    return true;
}

void ycc_to_rgb(int y, int cb, int cr, unsigned char* rgb) {
    constexpr std::int32_t kHalf = 1 << 15;
    cb -= 128;
    cr -= 128;
    // Fixed point with 16 fraction bits, where kHalf rounds. 91881 / 65536 is about 1.402, the red
    // factor of Cr. For example, y 100 with cr 228 gives 100 + 140 = 240.
    rgb[0] = clamp(y + ((91881 * cr + kHalf) >> 16));
    rgb[1] = clamp(y + ((-22554 * cb - 46802 * cr + kHalf) >> 16));
    rgb[2] = clamp(y + ((116130 * cb + kHalf) >> 16));
}

}  // namespace eighth
