// Page labels taken back to file names, on each system by its own rule: Linux
// reduces a label at '/' only (a backslash is part of a name); Windows at '\',
// '/' and a drive's ':', and never names a device or a name ending in a dot or
// a space. Built and run on both systems.
#include <gtest/gtest.h>

#include <string>

#include "pdfreader/reader.h"
#include "platform/platform.h"

namespace {

std::string utf8(const char16_t* text) { return text ? plat::utf16_to_utf8(text) : "(no file)"; }

TEST(LabelFileName, EachSystemReducesALabelToANameInsideTheFolder) {
    const bool windows = plat::preferred_separator() == u'\\';
    struct Case {
        const char16_t* label;
        const char16_t* on_linux;    // null: no file is written
        const char16_t* on_windows;
    };
    const Case cases[] = {
        {u"a.jpg", u"a.jpg", u"a.jpg"},
        {u"../a.jpg", u"a.jpg", u"a.jpg"},
        {u"/etc/passwd", u"passwd", u"passwd"},
        {u"..\\..\\a.jpg", u"..\\..\\a.jpg", u"a.jpg"},
        {u"2023\\beach.jpg", u"2023\\beach.jpg", u"beach.jpg"},
        {u"C:\\x\\a.jpg", u"C:\\x\\a.jpg", u"a.jpg"},
        {u"D:evil.jpg", u"D:evil.jpg", u"evil.jpg"},
        {u"photo.jpg:hidden", u"photo.jpg:hidden", u"hidden"},
        // Device names, in any case, with or without an extension.
        {u"CON.jpg", u"CON.jpg", nullptr},
        {u"aux.jpeg", u"aux.jpeg", nullptr},
        {u"lpt1.jpg", u"lpt1.jpg", nullptr},
        {u"Com9", u"Com9", nullptr},
        {u"nul", u"nul", nullptr},
        {u"PRN.tar.gz", u"PRN.tar.gz", nullptr},
        {u"con .jpg", u"con .jpg", nullptr},
        {u"x/NUL.jpg", u"NUL.jpg", nullptr},
        // Names that only begin like a device are ordinary.
        {u"com0.jpg", u"com0.jpg", u"com0.jpg"},
        {u"lpt10.jpg", u"lpt10.jpg", u"lpt10.jpg"},
        {u"console.jpg", u"console.jpg", u"console.jpg"},
        {u"auxiliary.jpg", u"auxiliary.jpg", u"auxiliary.jpg"},
        // Windows drops a final dot or space, which would name another file.
        {u"a.jpg.", u"a.jpg.", nullptr},
        {u"a.jpg ", u"a.jpg ", nullptr},
        {u"...", u"...", nullptr},
        {u"..a", u"..a", u"..a"},
        // Nothing, or a name that leaves the folder, on both.
        {u"dir/", nullptr, nullptr},
        {u"..", nullptr, nullptr},
        {u"a/..", nullptr, nullptr},
        {u".", nullptr, nullptr},
        {u"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char16_t* expected = windows ? c.on_windows : c.on_linux;
        const char16_t* got = label_file_name(c.label);
        EXPECT_EQ(utf8(expected), utf8(got)) << "label \"" << utf8(c.label) << "\"";
    }
}

}  // namespace
