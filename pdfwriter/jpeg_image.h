// JPEG files as image XObjects: copied whole, or referred to by file name.
#pragma once

// Writes the next image object. mask_offset != 0 adds /SMask naming the object
// at this image's number + mask_offset. Returns the ok flag after the object,
// or 0 when the image was refused (which also clears ok).
int pdf_write_jpeg_image(const char16_t* path, int mask_offset, int by_reference);
