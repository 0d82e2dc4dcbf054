#include "files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "pdfwriter/writer.h"
#include "platform/platform.h"

namespace {

// Test paths are UTF-8 on every system (Windows would read a narrow name in its ANSI code page).
std::filesystem::path native(const std::string& path) { return std::filesystem::u8path(path); }

}  // namespace

std::string read_file(const std::string& path) {
    // In large blocks: byte by byte, the tests' documents of many megabytes take
    // seconds in the sanitizer build.
    std::ifstream in(native(path), std::ios::binary);
    std::string bytes;
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(native(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(native(path), ec);
}

bool is_directory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(native(path), ec);
}

std::vector<std::string> list_folder(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(native(path), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t count_occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
    return count;
}

std::string noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string utf8(const std::u16string& text) { return plat::utf16_to_utf8(text); }

std::string earlier_document(const std::string& rest) {
    std::string pdf = std::string(reinterpret_cast<const char*>(kDocumentHeader), kDocumentHeaderBytes) + rest + "\r";
    const std::size_t xref = pdf.size();
    pdf += "xref\r0 3\r0000000000 65535 f \r0000000016 00000 n \r0000000016 00000 n \r";
    pdf += "trailer\r<<\r/Size 3\r/Root 1 0 R\r/Info 2 0 R\r>>\rstartxref\r" + std::to_string(xref) + "\r%%EOF\r";
    return pdf;
}

std::string without_dates(std::string pdf) {
    for (const std::string key : {"/ModDate (", "/CreationDate ("}) {
        const std::size_t at = pdf.find(key);
        if (at == std::string::npos) continue;
        const std::size_t end = pdf.find(')', at);
        for (std::size_t i = at + key.size(); i < end && i < pdf.size(); ++i) pdf[i] = '#';
    }
    return pdf;
}

std::string utf16_with_mark(const std::u16string& text, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}
