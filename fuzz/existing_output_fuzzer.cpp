// The look at what stands at a result's name, on arbitrary bytes there: for a
// new document of each kind it decides without touching the file, and whatever
// it keeps it says why.
#include <cstdint>
#include <fstream>
#include <string>

#include "input_file.h"
#include "pdfwriter/existing_output.h"
#include "pdfwriter/skeleton.h"
#include "platform/platform.h"
#include "platform/reasons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static OutputDocument standing("standing");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = plat::utf16_to_utf8(standing.path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) fuzz_fail("cannot write the standing file");
    }
    struct Kind {
        DocumentHolds holds;
        const char16_t* title;
    };
    for (const Kind& kind : {Kind{DocumentHolds::nothing_else, u"report.jpg"}, Kind{DocumentHolds::hidden_file, u"report.txt"},
                             Kind{DocumentHolds::photos, u"trip"}}) {
        PdfDocumentSpec spec;
        spec.output_path = standing.path();
        spec.title = kind.title;
        spec.holds = kind.holds;
        plat::clear_reason();
        // Without a question set, whatever would be asked about is kept.
        const bool may = pdf_output_may_replace(spec);
        if (!may && plat::noted_reason() == plat::Reason::none) fuzz_fail("a kept file without a reason");
        if (may && plat::noted_reason() != plat::Reason::none) fuzz_fail("a reason noted for a file that may go");
        if (standing.contents() != bytes) fuzz_fail("the look changed the file");
    }
    return 0;
}
