// JPEG files as image XObjects: copied whole, or referred to by file name.
#pragma once

#include <cstddef>

// The colour space an image names itself (readers that ignore a page's default
// colour space still draw it managed): kPageProfile, the page's ICC profile
// when it has the image's number of components, else the device space; an ICC
// stream's object number, which the caller has planned for this image's
// components; or kDeviceColour.
constexpr int kPageProfile = -1;
constexpr int kDeviceColour = 0;

// Writes the next image object. mask_offset != 0 adds /SMask naming the object
// at this image's number + mask_offset. Returns the ok flag after the object,
// or 0 when the image was refused (which also clears ok).
int pdf_write_jpeg_image(const char16_t* path, int mask_offset, int by_reference, int profile_object = kPageProfile);

// Writes the next image object from a JPEG held in memory (a thumbnail) of the
// given stored size and components. Returns the ok flag, or 0 when refused
// (which also clears ok).
int pdf_write_jpeg_bytes(const unsigned char* data, std::size_t size, int width, int height, int components,
                         int profile_object = kPageProfile);
