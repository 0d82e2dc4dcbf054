// How the 1/8 decoder's components become the pixels it gives, and whether
// other decoders would read the same colours.
#pragma once

#include "eighth_frame.h"

namespace eighth {

// How the components become the pixels given, by the same signs libjpeg goes
// by: a JFIF segment, an Adobe segment's transform, the component ids.
enum class Conversion { none, ycc_to_rgb, ycck_to_cmyk };

Conversion conversion_of(const Decoder& d);

// Whether IJG's libjpeg 9 (the one inside Wine's imaging component) takes the
// components as conversion_of does. It goes by the component ids first and
// only then by the segments, and knows "big gamut" spaces by ids of their own;
// after the ids, both go by the segments alike.
bool ids_first_agrees(const Decoder& d);

// YCbCr to RGB in 16-bit fixed point, rounded as decoders round.
void ycc_to_rgb(int y, int cb, int cr, unsigned char* rgb);

}  // namespace eighth
