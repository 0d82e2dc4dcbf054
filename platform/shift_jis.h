// CP932's byte structure as Windows' conversion reads it. The Linux backend
// converts with iconv but measures characters and fills the gaps by these rules,
// so that both systems turn the same bytes into the same text.
#pragma once

namespace plat::cp932 {

// What a sequence the code page lacks becomes: ・ (bytes 81 45).
constexpr char16_t kDefaultCharacter = 0x30FB;

// A byte that begins a two-byte character; the byte after it, whatever it is,
// belongs to that character (a zero excepted).
constexpr bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

constexpr bool is_half_width_katakana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

// The single bytes no character uses keep code points of their own, both ways:
// 0x80 is U+0080, 0xA0 is U+F8F0, 0xFD to 0xFF are U+F8F1 to U+F8F3. 0 for any other byte.
constexpr char16_t unused_byte_unit(unsigned char b) {
    return b == 0x80 ? char16_t{0x80} : b == 0xA0 ? char16_t{0xF8F0} : b >= 0xFD ? char16_t(0xF8F1 + (b - 0xFD)) : 0;
}

// The byte of such a code point, or 0 for any other.
constexpr unsigned char unused_byte_of(char16_t unit) {
    return unit == 0x80 ? 0x80 : unit == 0xF8F0 ? 0xA0 : unit >= 0xF8F1 && unit <= 0xF8F3 ? static_cast<unsigned char>(0xFD + (unit - 0xF8F1)) : 0;
}

}  // namespace plat::cp932
