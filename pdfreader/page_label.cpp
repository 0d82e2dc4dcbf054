// Page labels: the catalog's /PageLabels array, decoded from the writer's text
// strings (UTF-16BE with byte-order mark, or ANSI bytes).
#include <vector>

#include "reader.h"
#include "scan.h"

namespace {

unsigned char unescape(unsigned char c) {
    switch (c) {
        case 'b': return 0x08;
        case 'f': return 0x0C;
        case 'n': return 0x0A;
        case 'r': return 0x0D;
        case 't': return 0x09;
        default: return c;  // "\(", "\)" and "\\" give the byte itself
    }
}

const char16_t* decode(const unsigned char* label, std::size_t length, bool utf16, char16_t* name) {
    if (utf16) {
        std::size_t units = length / 2;  // an odd last byte is no code unit
        for (std::size_t i = 0; i < units; ++i)
            name[i] = static_cast<char16_t>((label[2 * i] << 8) | label[2 * i + 1]);
        name[units] = 0;
        return name;
    }
    std::size_t units = 0;
    if (length > 0) {
        units = plat::ansi_to_wide(reinterpret_cast<const char*>(label), length, name, kPageNameUnits - 1);
        if (units == 0) return nullptr;  // does not fit the name
    }
    name[units] = 0;
    return name;
}

}  // namespace

int reader_page_labels(int catalog, int page_count, PageLabel* labels) {
    for (int i = 0; i < page_count; ++i) labels[i][0] = 0;
    ByteSpan text;
    if (!reader_object_text(catalog, &text)) return 0;
    const unsigned char* end = text.end;
    const unsigned char* key = scan_find(text.begin, end, "/PageLabels");
    if (!key) return 0;
    const unsigned char* p = scan_find_byte(key + 11, end, '[');
    if (!p) return 0;
    ++p;

    // One walk over the array; each entry lands in its page's slot.
    std::vector<bool> found(static_cast<std::size_t>(page_count > 0 ? page_count : 0));
    unsigned char label[kLabelBytes];
    for (;;) {
        // The entry's page index; the array's end ends the walk.
        while (p < end && !is_digit(*p) && *p != ']') ++p;
        std::int32_t index = 0;
        if (p >= end || *p == ']' || !scan_number(p, end, &index, &p)) return 1;
        while (p < end && *p != '(' && *p != ']') ++p;
        if (p >= end || *p == ']') return 1;
        ++p;
        bool utf16 = end - p >= 2 && p[0] == 0xFE && p[1] == 0xFF;
        if (utf16) p += 2;

        // Copy up to the closing parenthesis; a label too long for the buffer is
        // still passed over whole, so that later entries can be found.
        std::size_t length = 0;
        bool too_long = false;
        while (p < end && *p != ')') {
            unsigned char c = *p++;
            if (c == '\\') {
                if (p >= end) break;
                c = unescape(*p++);
            }
            if (length + 2 < sizeof label)
                label[length++] = c;
            else
                too_long = true;
        }
        if (p < end) ++p;  // the closing parenthesis
        // The first entry of a page counts, as a reader looking for it would find it.
        if (index < 0 || index >= page_count || found[static_cast<std::size_t>(index)] || too_long) continue;
        found[static_cast<std::size_t>(index)] = true;
        label[length] = label[length + 1] = 0;
        if (!decode(label, length, utf16, labels[index].data())) labels[index][0] = 0;
    }
}

const char16_t* label_file_name(const char16_t* label) {
    const char16_t* name = label;
    for (const char16_t* p = label; *p; ++p)
        if (plat::ends_folder_part(*p)) name = p + 1;
    if (name[0] == 0) return nullptr;
    if (name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0))) return nullptr;
    return plat::creatable_file_name(name) ? name : nullptr;
}
