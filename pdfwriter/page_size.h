// The page a photograph takes, and the page sizes every PDF 1.3 reader must
// handle: 3 to 14,400 units a side.
#pragma once

struct JpegInfo;

// Brings a page of `*width` by `*height` points (both positive) within the
// limits: a larger page is scaled down, both sides by one factor, until its
// longer side is 14,400; a smaller one scaled up until its shorter side is 3.
// A page narrower than 1 : 4,800 cannot keep its proportions within both
// limits: its longer side becomes 14,400 and its shorter side 3, so the photo
// is stretched across its thin side rather than refused or cut.
void fit_page_size(double* width, double* height);

// The page of a photograph read by jpeg_read_info: its print size at its JFIF
// density (one point per pixel when it states none), upright by its Exif
// orientation (sides swapped for 5 to 8), fitted by fit_page_size.
void photo_page_size(const JpegInfo& info, double* width, double* height);
