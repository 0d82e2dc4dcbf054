#include "eighth_input.h"

#include "jpeg_markers.h"

namespace eighth {

bool next_marker(Input& in, unsigned char& code) {
    unsigned char byte = 0;
    do {
        if (!in.get(byte)) return false;
    } while (byte != kJpegMarkerPrefix);
    do {
        if (!in.get(byte)) return false;
    } while (byte == kJpegMarkerPrefix);
    code = byte;
    return byte != 0;  // 0xFF 0x00 is no marker: stuffed data where a marker should be
}

}  // namespace eighth
