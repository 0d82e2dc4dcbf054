#include "shown_codes.h"

#include <string>

#include "content_text.h"
#include "writer.h"

namespace {

// Indexed by the code itself: single bytes lie below 0x100 and double-byte
// codes start at 0x8140, so the two never meet. CP932 reaches only the BMP.
char16_t unicode_of_code[0x10000];

constexpr int kBfcharBlock = 100;  // the most entries one beginbfchar may hold

constexpr char kCMapHead[] =
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\n"
    "begincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Orvane-RKSJ-UCS def\n"
    "/CMapType 2 def\n"
    // The codespace of 90msp-RKSJ-H: one byte, or a lead byte and a trail byte.
    "4 begincodespacerange\n"
    "<00> <80>\n"
    "<A0> <DF>\n"
    "<8140> <9FFC>\n"
    "<E040> <FCFC>\n"
    "endcodespacerange\n";
constexpr char kCMapTail[] =
    "endcmap\n"
    "CMapName currentdict /CMap defineresource pop\n"
    "end\n"
    "end\n";

void append_entry(std::string& out, unsigned code) {
    if (code < 0x100)
        content_append(out, "<%02X> <%04X>\n", code, static_cast<unsigned>(unicode_of_code[code]));
    else
        content_append(out, "<%04X> <%04X>\n", code, static_cast<unsigned>(unicode_of_code[code]));
}

}  // namespace

void shown_codes_reset() {
    for (char16_t& c : unicode_of_code) c = 0;
}

void shown_codes_note(const unsigned char* bytes, int length, char16_t character) {
    if (length < 1 || length > 2 || character == 0) return;
    const unsigned code = length == 1 ? bytes[0] : (static_cast<unsigned>(bytes[0]) << 8) | bytes[1];
    if (unicode_of_code[code] == 0) unicode_of_code[code] = character;
}

char16_t shown_code_character(unsigned code) { return code < 0x10000 ? unicode_of_code[code] : char16_t{0}; }

void pdf_write_to_unicode_cmap() {
    std::string cmap = kCMapHead;
    std::string block;
    int in_block = 0;
    const auto flush = [&] {
        if (in_block == 0) return;
        content_append(cmap, "%d beginbfchar\n", in_block);
        cmap += block;
        cmap += "endbfchar\n";
        block.clear();
        in_block = 0;
    };
    for (unsigned code = 0; code < 0x10000; ++code) {
        if (unicode_of_code[code] == 0) continue;
        append_entry(block, code);
        if (++in_block == kBfcharBlock) flush();
    }
    flush();
    cmap += kCMapTail;
    pdf_write_stream_object("<< /Length %ld >>", cmap.data(), static_cast<long>(cmap.size()));
}
