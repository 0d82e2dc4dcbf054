// ICC profiles: loading, classifying and describing, on profiles built byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "photo/icc.h"
#include "platform/platform.h"
#include "tests/support/files.h"
#include "tests/support/icc_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// One tag-table entry: profile writes its signature, then its offset, then a zero size, 12 bytes
// in all.
struct Tag {
    std::string signature;
    std::uint32_t offset;
};

// A version 2 profile: header, tag table, and the given data appended; the size
// field is the real size unless `declared` says otherwise.
std::string profile(const std::string& space, const std::vector<Tag>& tags, const std::string& data = "",
                    long declared = -1) {
    // The 128-byte header is zero apart from three fields: the colour space at 16, the acsp
    // signature at 36 and the size at 0, which is written last. With n tags the data begin at 128
    // + 4 + 12n, so 144 for one tag, the offset most tests use.
    std::string b(128, '\0');
    b.replace(16, 4, space);
    b.replace(36, 4, "acsp");
    put_be32(b, 128, static_cast<std::uint32_t>(tags.size()));
    for (const Tag& t : tags) {
        b += t.signature;
        put_be32(b, b.size(), t.offset);
        put_be32(b, b.size(), 0);
    }
    b += data;
    put_be32(b, 0, static_cast<std::uint32_t>(declared >= 0 ? declared : static_cast<long>(b.size())));
    return b;
}

// textDescriptionType data: type, reserved, count, then the text.
std::string desc(const std::string& text, bool terminated = true) {
    std::string d = "desc";
    d += std::string(4, '\0');
    // The count includes the terminating zero even when terminated is false. So an unterminated
    // text at the end of a profile claims one byte more than the profile holds.
    put_be32(d, 8, static_cast<std::uint32_t>(text.size() + 1));
    d += text;
    if (terminated) d += '\0';
    return d;
}

class IccTest : public ::testing::Test {
protected:
    TempDir dir;
    IccProfile load(const std::string& bytes) {
        write_file(dir / "p.icc", bytes);
        return icc_load_file(plat::utf8_to_utf16(dir / "p.icc").c_str());
    }
    // Turns a null description into "(null)" so that each test needs only one EXPECT_EQ. It copies
    // the text before icc_free and before any later icc_description call, which reuses the same
    // buffer.
    std::u16string description_of(const std::string& bytes) {
        IccProfile p = load(bytes);
        EXPECT_NE(p, nullptr);
        const char16_t* d = icc_description(p);
        std::u16string out = d ? std::u16string(d) : u"(null)";
        icc_free(p);
        return out;
    }
};

TEST_F(IccTest, LoadsOnlyFilesWithTheSignatureAndASaneSize) {
    const std::string good = profile("RGB ", {});
    IccProfile p = load(good);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(icc_size(p), good.size());
    // IccProfile points at the loaded bytes, which must match the file byte for byte.
    EXPECT_EQ(std::memcmp(p, good.data(), good.size()), 0) << "the block holds the file unchanged";
    icc_free(p);

    std::string no_signature = good;
    no_signature.replace(36, 4, "xxxx");
    EXPECT_EQ(load(no_signature), nullptr);
    EXPECT_EQ(load(""), nullptr);
    // 39 bytes end one byte short of the whole acsp signature at bytes 36 to 39.
    EXPECT_EQ(load(good.substr(0, 39)), nullptr);
    // 131 is under the 132 bytes of the header and the tag count.
    EXPECT_EQ(load(profile("RGB ", {}, "", 131)), nullptr) << "declared size under 132";
    EXPECT_EQ(load(profile("RGB ", {}, "", static_cast<long>(good.size()) + 1)), nullptr)
        << "declared size past the file";
    EXPECT_EQ(icc_load_file(plat::utf8_to_utf16(dir / "missing.icc").c_str()), nullptr);
    EXPECT_EQ(icc_load_file(plat::utf8_to_utf16(dir.path()).c_str()), nullptr);
}

TEST_F(IccTest, ComponentsFollowTheColourSpace) {
    // Only the exact signatures give a count; RGBX, which merely begins like RGB, gives 0.
    struct Case {
        const char* space;
        int components;
    } cases[] = {{"GRAY", 1}, {"RGB ", 3}, {"CMYK", 4}, {"Lab ", 0}, {"XYZ ", 0}, {"RGBX", 0}};
    for (const Case& c : cases) {
        IccProfile p = load(profile(c.space, {}));
        ASSERT_NE(p, nullptr) << c.space;
        EXPECT_EQ(icc_components(p), c.components) << c.space;
        icc_free(p);
    }
    EXPECT_EQ(icc_components(nullptr), 0);
    EXPECT_EQ(icc_size(nullptr), 0u);
    EXPECT_EQ(icc_description(nullptr), nullptr);
}

TEST_F(IccTest, DescriptionIsTheFirstDescTag) {
    // Three entries put the data at 128 + 4 + 36 = 168. cprt and the first desc both point at the
    // first text, and the second desc points at the text after it. So the expected result shows
    // that the first desc entry wins.
    const std::uint32_t data = 128 + 4 + 12 * 3;
    const std::string first = desc("First profile");
    const std::string second = desc("Second");
    EXPECT_EQ(description_of(profile("RGB ", {{"cprt", data}, {"desc", data}, {"desc", data + static_cast<std::uint32_t>(first.size())}},
                                     first + second)),
              u"First profile");
    EXPECT_EQ(description_of(profile("RGB ", {})), u"(null)") << "no tags";
    EXPECT_EQ(description_of(profile("RGB ", {{"cprt", 144}}, desc("x"))), u"(null)") << "no desc tag";
}

// Version 4 descriptions (multiLocalizedUnicode): the English record, else the
// first; bounded by the profile and the 255-unit buffer like version 2 texts.
TEST_F(IccTest, Version4DescriptionIsTheEnglishRecord) {
    const std::u16string long_text(300, u'l');
    // 254 units plus a surrogate pair make 256. The 255-unit limit falls between the pair's
    // halves, so the whole pair is dropped rather than half of it.
    const std::u16string pair_at_the_limit = std::u16string(254, u'p') + u"\xD83D\xDE00";
    struct Case {
        const char* name;
        std::string tag;
        std::u16string expected;
    } cases[] = {
        {"one English record", mluc_tag({{"en", "US", u"sRGB v4"}}), u"sRGB v4"},
        {"English after others, the first English wins",
         mluc_tag({{"de", "DE", u"Deutsch"}, {"en", "GB", u"Colours"}, {"en", "US", u"Colors"}}), u"Colours"},
        {"English without a country", mluc_tag({{"fr", "FR", u"Couleurs"}, {"en", std::string(2, '\0'), u"Colors"}}),
         u"Colors"},
        {"no English record: the first", mluc_tag({{"ja", "JP", u"\x8272"}, {"de", "DE", u"Farbe"}}), u"\x8272"},
        {"records larger than 12 bytes", mluc_tag({{"de", "DE", u"Farbe"}, {"en", "US", u"Colour"}}, 20), u"Colour"},
        {"a character beyond the BMP stays whole", mluc_tag({{"en", "US", u"a\xD83D\xDE00" u"b"}}), u"a\xD83D\xDE00" u"b"},
        {"the text ends at a zero unit", mluc_tag({{"en", "US", std::u16string(u"cut") + u'\0' + u"tail"}}), u"cut"},
        {"an empty text", mluc_tag({{"en", "US", u""}}), u""},
        {"only the first 255 units", mluc_tag({{"en", "US", long_text}}), long_text.substr(0, 255)},
        {"a surrogate pair is not cut at the limit", mluc_tag({{"en", "US", pair_at_the_limit}}),
         std::u16string(254, u'p')},
        {"no record at all", mluc_tag({}), u"(null)"},
        {"records under 12 bytes", mluc_tag({{"en", "US", u"x"}}, 8), u"(null)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(description_of(profile("RGB ", {{"desc", 144}}, c.tag)), c.expected) << c.name;
}

// In the mluc tag the record count sits 8 bytes in, and 12-byte records start at 16. The English
// record is the second, so 144 + 16 + 12 + 4 is its text length and 144 + 16 + 12 + 8 is its text
// offset.
TEST_F(IccTest, Version4DescriptionNeverReadsPastTheProfile) {
    const std::string tag = mluc_tag({{"de", "DE", u"Farbe"}, {"en", "US", u"Colour"}});
    std::string text_past_end = profile("RGB ", {{"desc", 144}}, tag);
    // The declared size leaves out the profile's last byte, which belongs to the English text.
    put_be32(text_past_end, 0, static_cast<std::uint32_t>(text_past_end.size() - 1));
    EXPECT_EQ(description_of(text_past_end), u"(null)") << "the English text ends one byte past the declared size";

    std::string huge_count = profile("RGB ", {{"desc", 144}}, tag);
    put_be32(huge_count, 144 + 8, 0xFFFFFFFF);
    EXPECT_EQ(description_of(huge_count), u"(null)") << "a record table reaching past the profile";

    std::string huge_length = profile("RGB ", {{"desc", 144}}, tag);
    put_be32(huge_length, 144 + 16 + 12 + 4, 0xFFFFFFF0);
    EXPECT_EQ(description_of(huge_length), u"(null)") << "a text length reaching past the profile";

    std::string huge_offset = profile("RGB ", {{"desc", 144}}, tag);
    put_be32(huge_offset, 144 + 16 + 12 + 8, 0xFFFFFFF0);
    EXPECT_EQ(description_of(huge_offset), u"(null)") << "a text offset past the profile";

    // 15 bytes stop inside the 16-byte header; 30 bytes stop inside the second record.
    EXPECT_EQ(description_of(profile("RGB ", {{"desc", 144}}, tag.substr(0, 15))), u"(null)")
        << "a tag cut inside its header";
    EXPECT_EQ(description_of(profile("RGB ", {{"desc", 144}}, tag.substr(0, 30))), u"(null)")
        << "a tag cut inside its records";
    // 'mluc' alone at the very end: no room for the record count.
    EXPECT_EQ(description_of(profile("RGB ", {{"desc", 144}}, "mluc")), u"(null)");
}

TEST_F(IccTest, DescriptionNeverReadsPastTheProfile) {
    // Tag table longer than the profile, text offset past the end, text without its zero.
    std::string many_tags = profile("RGB ", {{"desc", 144}}, desc("x"));
    // A count of 0xFFFFFFFF still finds the one real entry, because the table is read only as far
    // as the profile holds it.
    put_be32(many_tags, 128, 0xFFFFFFFF);
    EXPECT_EQ(description_of(many_tags), u"x");
    std::string short_table = profile("RGB ", {});
    put_be32(short_table, 128, 1000);
    EXPECT_EQ(description_of(short_table), u"(null)");
    EXPECT_EQ(description_of(profile("RGB ", {{"desc", 0xFFFFFFF0}}, desc("x"))), u"(null)");
    EXPECT_EQ(description_of(profile("RGB ", {{"desc", 144}}, desc("unterminated", false))), u"(null)");
    // Bytes after the declared size do not count, even though the file holds them.
    std::string declared_short = profile("RGB ", {{"desc", 144}}, desc("abcdef"));
    // Two bytes short cuts off the final f and its zero, so the text has no terminator within the
    // declared size.
    put_be32(declared_short, 0, static_cast<std::uint32_t>(declared_short.size() - 2));
    EXPECT_EQ(description_of(declared_short), u"(null)");
}

TEST_F(IccTest, LongAndJapaneseDescriptions) {
    EXPECT_EQ(description_of(profile("RGB ", {{"desc", 144}}, desc(std::string(300, 'a')))),
              std::u16string(255, u'a'));
    // Version 2 text is converted from a double-byte code page, so the two double-byte characters
    // must become the two UTF-16 units shown.
    EXPECT_EQ(description_of(profile("RGB ", {{"desc", 144}}, desc("\x93\xFA\x96\x7B sRGB"))), u"\x65E5\x672C sRGB");
    // 254 ASCII letters and a double-byte character: 255 units, all whole.
    EXPECT_EQ(description_of(profile("RGB ", {{"desc", 144}}, desc(std::string(254, 'b') + "\x83\x5C" + "tail"))),
              std::u16string(254, u'b') + u"\x30BD");
}

// Both calls return the same pointer, and it holds the later profile's text. A caller must
// therefore copy the first description before asking for another.
TEST_F(IccTest, DescriptionBufferIsSharedBetweenCalls) {
    IccProfile a = load(profile("RGB ", {{"desc", 144}}, desc("one")));
    write_file(dir / "b.icc", profile("GRAY", {{"desc", 144}}, desc("two")));
    IccProfile b = icc_load_file(plat::utf8_to_utf16(dir / "b.icc").c_str());
    const char16_t* first = icc_description(a);
    const char16_t* second = icc_description(b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::u16string(first), u"two");
    icc_free(a);
    icc_free(b);
}

}  // namespace
