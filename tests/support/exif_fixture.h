// Exif segments built byte by byte, for photos that say which way up they are.
#pragma once

#include <string>

// An APP1 Exif segment, marker and length included, whose IFD0 holds a
// Software entry and then the orientation tag (SHORT, count 1) in the given
// TIFF byte order.
std::string exif_orientation_segment(int orientation, bool little_endian);
// `jpeg` with `segment` placed after its start marker and its JFIF segment.
std::string with_segment(const std::string& jpeg, const std::string& segment);
// An APP1 Exif segment whose IFD1 carries `thumbnail` (a JPEG file) as the
// camera's own thumbnail, in the given TIFF byte order.
std::string exif_thumbnail_segment(const std::string& thumbnail, bool little_endian);
