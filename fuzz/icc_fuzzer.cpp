// icc_load_file on arbitrary bytes, then the profile's answers and a document
// that embeds it.
#include <cstdint>

#include "input_file.h"
#include "profile_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile input("icc-input");
    static OutputDocument output("icc-output");
    input.set(data, size);
    IccProfile profile = icc_load_file(input.path());
    if (!profile) return 0;
    check_profile_document(profile, size, output);
    icc_free(profile);
    return 0;
}
