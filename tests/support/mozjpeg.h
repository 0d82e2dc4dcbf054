// Photos as MozJPEG writes them (its encoder built for the browser, run by node
// from the modules the build installed), for decoders that must read them.
#pragma once

#include <string>

// The binary PPM at `ppm_path` encoded by MozJPEG at `quality`; empty on failure.
std::string mozjpeg_encode(const std::string& ppm_path, int quality);
