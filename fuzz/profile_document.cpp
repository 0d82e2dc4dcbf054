/*
 * Puts an accepted profile through icc_components, icc_size and icc_description and checks that
 * each answer stays within what the writer relies on. It then writes a one-page document, 100 by
 * 100, carrying the profile and its description. For a profile of 1, 3 or 4 components it confirms
 * that the declared bytes appear unchanged as a stream.
 */
#include "profile_document.h"

#include <cstring>

#include "pdfwriter/skeleton.h"
#include "pdfwriter/writer.h"
#include "photo/photo_limits.h"

void check_profile_document(const unsigned char* profile, std::size_t held, OutputDocument& output) {
    const int components = icc_components(profile);
    // 0 is the answer for any other colour space; anything else is a finding.
    if (components != 0 && components != 1 && components != 3 && components != 4)
        fuzz_fail("icc_components gave a count other than 0, 1, 3 or 4");
    const std::uint32_t declared = icc_size(profile);
    // The declared size must cover at least the header and stay within the held bytes, since
    // embedding copies that many bytes from the block.
    if (declared < kIccHeaderSize || declared > held) fuzz_fail("icc_size lies outside the bytes the profile holds");
    const char16_t* description = icc_description(profile);
    if (description && std::char_traits<char16_t>::find(description, kDescriptionUnits, u'\0') == nullptr)
        fuzz_fail("the description is not terminated within its buffer");

    PageEntry page{100.0, 100.0, u"fuzz.jpg"};
    PdfDocumentSpec spec;
    spec.output_path = output.path();
    spec.title = page.name;
    spec.subject = description;
    spec.profile = profile;
    spec.page_count = 1;
    spec.pages = &page;
    if (!pdf_begin_document(&spec)) fuzz_fail("the document could not be begun");
    // The smallest valid page content, "q Q", three bytes long.
    pdf_write_stream_object("<< /Length %ld >>", "q Q", 3);
    if (!pdf_end_document()) fuzz_fail("the document could not be finished");

    // A profile of another colour space than grey, RGB or CMYK is left out.
    if (components == 0) return;
    const std::string written = output.contents();
    const std::string embedded(reinterpret_cast<const char*>(profile), declared);
    // Matches the writer's stream framing exactly: CR before stream, CR LF after it, and CR before
    // endstream.
    if (written.find("\rstream\r\n" + embedded + "\rendstream") == std::string::npos)
        fuzz_fail("the document does not embed the profile's declared bytes");
}
