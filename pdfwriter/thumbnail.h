// The small picture a contact sheet shows of a photograph.
#pragma once

#include "platform/thumbnail.h"

constexpr int kThumbnailPixels = 180;       // the longer side: a 3 cm box at 150 dpi
constexpr int kMinExifThumbnailPixels = 160; // a camera's own thumbnail is taken from this size

// The photograph's own Exif thumbnail when it has one of at least
// kMinExifThumbnailPixels on its longer side, in colour and in the proportions
// of the stored `width` by `height` pixels (its bytes copied, nothing decoded);
// otherwise the photo decoded at a reduced scale and shrunk to kThumbnailPixels.
// Both keep the photo's stored orientation. False when the photo cannot be
// decoded at all.
bool photo_thumbnail(const char16_t* path, int width, int height, plat::ThumbnailImage* out);
