// Writes the CP932 tables the browser's converter (platform/code_page_web.cpp)
// works from, read off the Linux build's own converter, which follows Windows:
//   decoding: every single byte, and every lead byte with every trail byte, to
//             the one UTF-16 unit ansi_to_wide gives for it;
//   encoding: every BMP code point wide_to_ansi writes as something other than
//             '?', in code point order, with its one or two bytes.
// The browser has no converter of its own for CP932, so the tables are the
// whole of its knowledge of the code page.
//
// usage: make_cp932_table OUTPUT.inc
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/shift_jis.h"

namespace {

constexpr int kBytes = 256;
constexpr unsigned kNoRow = 0xFF;

struct Tables {
    char16_t single[kBytes] = {};
    std::vector<unsigned char> leads;          // the lead bytes, in order; row i is leads[i]
    std::vector<std::vector<char16_t>> pairs;  // pairs[row][trail]
    std::vector<char16_t> units;               // code points with bytes of their own, ascending
    std::vector<unsigned> bytes;               // their bytes: one byte, or lead * 256 + trail
};

// The one unit `size` bytes decode to; false when they do not make exactly one.
bool decode_one(const unsigned char* bytes, std::size_t size, char16_t* unit) {
    char16_t out[4];
    if (plat::ansi_to_wide(reinterpret_cast<const char*>(bytes), size, out, 4) != 1) return false;
    *unit = out[0];
    return true;
}

bool read_tables(Tables& t) {
    for (int b = 0; b < kBytes; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        if (!decode_one(&byte, 1, &t.single[b])) {
            std::fprintf(stderr, "make_cp932_table: byte %02X does not decode to one unit\n", b);
            return false;
        }
        if (!plat::cp932::is_lead_byte(byte)) continue;
        t.leads.push_back(byte);
        std::vector<char16_t> row(kBytes, 0);  // trail 0 ends the text: a lead byte never takes it
        for (int trail = 1; trail < kBytes; ++trail) {
            const unsigned char pair[2] = {byte, static_cast<unsigned char>(trail)};
            if (!decode_one(pair, 2, &row[trail])) {
                std::fprintf(stderr, "make_cp932_table: bytes %02X %02X do not decode to one unit\n", b, trail);
                return false;
            }
        }
        t.pairs.push_back(row);
    }
    for (unsigned c = 1; c <= 0xFFFF; ++c) {
        const char16_t text[2] = {static_cast<char16_t>(c), 0};
        char out[4];
        const std::size_t n = plat::wide_to_ansi(text, out, sizeof out);
        if (n != 2 && n != 3) {
            std::fprintf(stderr, "make_cp932_table: U+%04X gave %zu bytes\n", c, n);
            return false;
        }
        if (n == 2 && out[0] == '?') continue;  // what the converter writes for any character it lacks
        t.units.push_back(static_cast<char16_t>(c));
        const auto first = static_cast<unsigned char>(out[0]);
        t.bytes.push_back(n == 2 ? first : first * 256u + static_cast<unsigned char>(out[1]));
    }
    return true;
}

void write_units(std::string& out, const char16_t* units, std::size_t count, const char* indent) {
    char hex[16];
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 16 == 0) out += indent;
        std::snprintf(hex, sizeof hex, "0x%04X,", static_cast<unsigned>(units[i]));
        out += hex;
        out += i % 16 == 15 || i + 1 == count ? "\n" : " ";
    }
}

std::string source_text(const Tables& t) {
    std::string out;
    char line[128];
    out += "// CP932 as the Linux build converts it, written by make_cp932_table: not to be edited.\n";
    out += "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\nnamespace plat::cp932_table {\n\n";
    out += "// The unit of each byte on its own.\n";
    out += "constexpr char16_t kSingle[256] = {\n";
    write_units(out, t.single, kBytes, "    ");
    out += "};\n\n";

    out += "// The row of kPairs for each lead byte; 0xFF for a byte that leads nothing.\n";
    out += "constexpr std::uint8_t kLeadRow[256] = {\n";
    unsigned rows[kBytes];
    for (unsigned& r : rows) r = kNoRow;
    for (std::size_t i = 0; i < t.leads.size(); ++i) rows[t.leads[i]] = static_cast<unsigned>(i);
    for (int b = 0; b < kBytes; ++b) {
        if (b % 16 == 0) out += "    ";
        std::snprintf(line, sizeof line, "0x%02X,", rows[b]);
        out += line;
        out += b % 16 == 15 ? "\n" : " ";
    }
    out += "};\n\n";

    std::snprintf(line, sizeof line, "// The unit of each lead byte with each trail byte (trail 0 unused).\nconstexpr char16_t kPairs[%zu][256] = {\n",
                  t.pairs.size());
    out += line;
    for (std::size_t i = 0; i < t.pairs.size(); ++i) {
        std::snprintf(line, sizeof line, "    {  // lead byte %02X\n", t.leads[i]);
        out += line;
        write_units(out, t.pairs[i].data(), kBytes, "        ");
        out += "    },\n";
    }
    out += "};\n\n";

    std::snprintf(line, sizeof line, "constexpr std::size_t kEncodable = %zu;\n", t.units.size());
    out += line;
    out += "// The code points the code page has, ascending; kEncodedBytes holds each one's\n";
    out += "// bytes: a single byte below 0x100, else lead * 256 + trail.\n";
    out += "constexpr char16_t kEncodableUnits[kEncodable] = {\n";
    write_units(out, t.units.data(), t.units.size(), "    ");
    out += "};\n";
    out += "constexpr std::uint16_t kEncodedBytes[kEncodable] = {\n";
    std::vector<char16_t> bytes(t.bytes.begin(), t.bytes.end());
    write_units(out, bytes.data(), bytes.size(), "    ");
    out += "};\n\n}  // namespace plat::cp932_table\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cp932_table OUTPUT.inc\n");
        return 2;
    }
    Tables tables;
    if (!read_tables(tables)) return 1;
    const std::string text = source_text(tables);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
