// jpeg_read_info on arbitrary bytes, without and with the embedded profile; a
// profile it hands out then goes through the questions and a document, as in folio.
#include <cmath>
#include <cstdint>

#include "input_file.h"
#include "pdfwriter/jpeg_header.h"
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
        if (!std::isfinite(info.page_width) || !std::isfinite(info.page_height))
            fuzz_fail("the page size is not a finite number");
    }
    if (profile) {
        check_profile_document(profile, icc_size(profile), output);
        icc_free(profile);
    }
    return 0;
}
