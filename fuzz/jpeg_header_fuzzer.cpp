// jpeg_read_info on arbitrary bytes, without and with the embedded profile; a
// profile it hands out then goes through the questions and a document, as in folio.
#include <cmath>
#include <cstdint>

#include "input_file.h"
#include "pdfwriter/image_placement.h"
#include "pdfwriter/page_size.h"
#include "photo/exif.h"
#include "photo/jpeg_header.h"
#include "photo/thumbnail.h"
#include "profile_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile input("jpeg-input");
    static OutputDocument output("jpeg-output");
    input.set(data, size);

    JpegInfo plain{};
    const int found = jpeg_read_info(input.path(), &plain, nullptr);
    JpegInfo info{};
    IccProfile profile = reinterpret_cast<IccProfile>(&info);  // must be overwritten
    const int found_again = jpeg_read_info(input.path(), &info, &profile);
    if (profile == reinterpret_cast<IccProfile>(&info)) fuzz_fail("profile_out was left unset");
    if (found != found_again) fuzz_fail("asking for the profile changed the result");
    if (found) {
        if (info.components <= 0) fuzz_fail("a frame with no components was accepted");
        if (info.width != plain.width || info.height != plain.height || info.components != plain.components)
            fuzz_fail("asking for the profile changed the frame");
        // The page size goes into the MediaBox with %.2f: inf or nan would break the document.
        double page_width = 0, page_height = 0;
        photo_page_size(info, &page_width, &page_height);
        if (!std::isfinite(page_width) || !std::isfinite(page_height))
            fuzz_fail("the page size is not a finite number");
        if (info.orientation < kOrientationUpright || info.orientation > kOrientationLast ||
            info.orientation != plain.orientation)
            fuzz_fail("the orientation is out of range or changed with the profile");
        // Every orientation's drawing must be writable for any page size.
        char drawing[256];
        if (format_page_photo(drawing, sizeof drawing, 0, info.orientation, page_width, page_height) <= 0)
            fuzz_fail("the photo's drawing does not fit its buffer");
    }
    if (found) {
        // The contact sheet's thumbnail of the same bytes: the camera's own or a
        // decoding, which must never crash and must give a sane small picture.
        ThumbnailImage thumbnail;
        if (photo_thumbnail(input.path(), info.width, info.height, &thumbnail)) {
            int w = 0, h = 0, components = 0;
            if (thumbnail.width <= 0 || thumbnail.height <= 0 ||
                (thumbnail.width > kThumbnailPixels && thumbnail.height > kThumbnailPixels) ||
                !jpeg_frame_in_memory(thumbnail.jpeg.data(), thumbnail.jpeg.size(), &w, &h, &components) ||
                w != thumbnail.width || h != thumbnail.height || components != thumbnail.components ||
                components != info.components)
                fuzz_fail("the thumbnail is not the small picture it claims to be");
        }
    }
    if (profile) {
        check_profile_document(profile, icc_size(profile), output);
        icc_free(profile);
    }
    return 0;
}
