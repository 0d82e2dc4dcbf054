// Text in the ANSI code page (CP932) for pages and for the file names images refer to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pdfwriter/ansi_text.h"
#include "pdfwriter/limits.h"
#include "platform/platform.h"

namespace {

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// Escapes into a buffer of exactly the documented size with a guard behind it.
std::string escape(const std::u16string& text) {
    char buffer[kAnsiEscapedBuffer + 16];
    std::memset(buffer, '#', sizeof buffer);
    const char* result = pdf_escape_ansi(buffer, text.c_str());
    EXPECT_EQ(buffer, result) << "returns its output buffer";
    for (std::size_t i = kAnsiEscapedBuffer; i < sizeof buffer; ++i)
        EXPECT_EQ('#', buffer[i]) << "wrote past the " << kAnsiEscapedBuffer << "-byte buffer at " << i;
    const void* zero = std::memchr(buffer, 0, kAnsiEscapedBuffer);
    EXPECT_NE(nullptr, zero) << "the result is not zero-terminated inside the buffer";
    return zero ? std::string(buffer) : std::string();
}

TEST(AnsiText, ConvertsAndEscapes) {
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"", ""},
        {u"photo.jpg", "photo.jpg"},
        {u"a(1).jpg", "a\\(1\\).jpg"},
        {u"C:\\photos\\x.jpg", "C:\\\\photos\\\\x.jpg"},
        {u"line\nfeed\rreturn\t", "line\nfeed\rreturn\t"},
        {u"\u5199\u771F.jpg", "\x8E\xCA\x90\x5E.jpg"},            // 写真: bytes above 127 pass unchanged
        {u"\u30BD", "\x83\x5C\x5C"},                              // ソ ends in 0x5C, which is escaped
        {u"\u8868(\u80FD)", "\x95\x5C\x5C\\(\x94\x5C\x5C\\)"},    // 表 and 能 both end in 0x5C
        {u"\uFF71", "\xB1"},                                      // half-width katakana is one byte
        {u"caf\u00E9", "caf?"},                                   // no é in CP932
    };
    for (const auto& [text, expected] : cases) {
        const std::string got = escape(text);
        EXPECT_EQ(hex(expected), hex(got)) << "for " << hex(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    }
}

// A file name also escapes its line ends, which a reader would otherwise turn
// into one line feed; a name of nothing but line ends still fits the buffer.
TEST(AnsiText, FileNamesKeepTheirLineEnds) {
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"a(1).jpg", "a\\(1\\).jpg"},
        {u"cr\rlf\ncrlf\r\ntab\t.jpg", "cr\\rlf\\ncrlf\\r\\ntab\t.jpg"},
        {std::u16string(259, u'\r'), [] { std::string s; for (int i = 0; i < 259; ++i) s += "\\r"; return s; }()},
    };
    for (const auto& [name, expected] : cases) {
        char buffer[kAnsiEscapedBuffer + 16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(buffer, pdf_escape_ansi_name(buffer, name.c_str()));
        EXPECT_EQ(expected, std::string(buffer));
        for (std::size_t i = kAnsiEscapedBuffer; i < sizeof buffer; ++i) EXPECT_EQ('#', buffer[i]) << "wrote past the buffer";
    }
}

// Where the systems' code pages differ (a character outside the BMP: one '?' on
// Linux, one per UTF-16 unit on Windows; the yen sign: 0x5C through glibc, '?' on
// Windows), the text is what the layer's conversion gives, each backslash escaped.
// The exact bytes are checked in the platform tests of each system.
TEST(AnsiText, EscapesWhatTheCodePageGives) {
    for (const std::u16string& text : {std::u16string(u"\U0001F600!"), std::u16string(u"\u00A5")}) {
        char ansi[16];
        ASSERT_GT(plat::wide_to_ansi(text.c_str(), ansi, sizeof ansi), 0u);
        std::string expected;
        for (const char* p = ansi; *p; ++p) {
            if (*p == '\\' || *p == '(' || *p == ')') expected += '\\';
            expected += *p;
        }
        EXPECT_EQ(hex(expected), hex(escape(text)));
    }
}

TEST(AnsiText, LongTextKeepsWholeCharacters) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string expected;
    };
    const std::u16string hyo = u"\u8868";   // 表: 0x95 0x5C
    auto repeat = [](const std::u16string& unit, int n) {
        std::u16string out;
        for (int i = 0; i < n; ++i) out += unit;
        return out;
    };
    auto repeat_bytes = [](const std::string& unit, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += unit;
        return out;
    };
    const std::vector<Case> cases = {
        {"259 bytes fit exactly", repeat(u"a", 259), std::string(259, 'a')},
        {"longer ASCII is cut at 259", repeat(u"a", 400), std::string(259, 'a')},
        {"259 parentheses fill the whole buffer", repeat(u"(", 259), repeat_bytes("\\(", 259)},
        {"one plus 129 double bytes fit", u"a" + repeat(hyo, 129), "a" + repeat_bytes("\x95\x5C\x5C", 129)},
        {"a double-byte character is never halved", u"ab" + repeat(hyo, 129), "ab" + repeat_bytes("\x95\x5C\x5C", 128)},
        {"whole characters after the cut are dropped", repeat(hyo, 129) + u"xyz", repeat_bytes("\x95\x5C\x5C", 129) + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = escape(c.text);
        EXPECT_EQ(c.expected.size(), got.size());
        EXPECT_TRUE(c.expected == got) << "expected " << hex(c.expected.substr(0, 30)) << "... got "
                                       << hex(got.substr(0, 30)) << "...";
    }
}

}  // namespace

namespace {

// Escapes with `escape_function` into a buffer of the documented size, guarded.
std::string escape_with(char* (*escape_function)(char*, const char16_t*), const std::u16string& text) {
    char buffer[kAnsiEscapedBuffer + 16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(buffer, escape_function(buffer, text.c_str()));
    for (std::size_t i = kAnsiEscapedBuffer; i < sizeof buffer; ++i) EXPECT_EQ('#', buffer[i]) << "wrote past the buffer";
    return std::string(buffer, strnlen(buffer, kAnsiEscapedBuffer));
}

}  // namespace

// Shown text takes the code page's counterpart of each character whose JIS
// mapping differs, so that it shows a glyph and not '?'.
TEST(ShownText, GothicTextTakesCodePageCounterparts) {
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"\u6771\u4EAC\u301C\u5927\u962A.jpg", "\x93\x8C\x8B\x9E\x81\x60\x91\xE5\x8D\xE3.jpg"},
        {u"\u301C", "\x81\x60"},  // wave dash as the fullwidth tilde
        {u"\uFF5E", "\x81\x60"},
        {u"\u2016", "\x81\x61"},
        {u"\u2212", "\x81\x7C"},
        {u"\u00A2", "\x81\x91"},
        {u"\u00A3", "\x81\x92"},
        {u"\u00AC", "\x81\xCA"},
        {u"\u2014", "\x81\x5C\x5C"},  // trail byte 0x5C escaped
        {u"\u00A5", "\x81\x8F"},
        {u"\u00A6", "\xFA\x55"},
        {u"\u203E", "\x81\x50"},
        {u"IMG_0001.jpg", "IMG_0001.jpg"},
        {u"caf\u00E9(1)", "caf?\\(1\\)"},
        {u"\uFF71", "\xB1"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(hex(expected), hex(escape_with(pdf_escape_gothic, text))) << "for " << plat::utf16_to_utf8(text);
    // A name that opens a file is never mapped: pdf_escape_ansi keeps the '?'.
    EXPECT_EQ("?", escape(u"\u301C"));
}

TEST(ShownText, LatinTextIsItsOwnBytesForHelvetica) {
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"IMG_0001.jpg", "IMG_0001.jpg"},
        {u"caf\u00E9 (1).jpg", "caf\xE9 \\(1\\).jpg"},
        {u"\u00FF\u00A0\\", "\xFF\xA0\\\\"},
        {u"a\u0085b\u007F\u0009", "a?b??"},  // control characters have no glyph
        {u"\u6771", "?"},
        {std::u16string(300, u'x'), std::string(259, 'x')},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(hex(expected), hex(escape_with(pdf_escape_latin, text)));
}
