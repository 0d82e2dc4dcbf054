// Version 4 ICC profiles end to end: a real one from Debian's colord-data and
// ones made here, on the command line and embedded in photographs, give their
// English description as the document's Subject.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/icc_fixture.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/pdf_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// colord-data's profiles are all version 4; scripts/test installs the package.
const std::string kColordAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char kColordAdobeRgbEnglish[] = "Compatible with Adobe RGB (1998)";

std::string suite_data(const std::string& name) { return read_file(suite_program("data/" + name)); }

TEST(ProfileVersion4, DescriptionBecomesTheSubject) {
    const std::string colord = read_file(kColordAdobeRgb);
    ASSERT_FALSE(colord.empty()) << kColordAdobeRgb << " is missing: install colord-data";
    ASSERT_EQ(4, colord.at(8)) << kColordAdobeRgb << " is not a version 4 profile";

    const std::string made = with_v4_description(
        suite_data("sRGB.icc"), mluc_tag({{"de", "DE", u"sRGB, Version 4"}, {"en", "US", u"sRGB, version 4"}}));
    const std::string made_japanese =
        with_v4_description(suite_data("sRGB.icc"), mluc_tag({{"ja", "JP", u"\x8272\x7A7A\x9593"}, {"fr", "FR", u"Espace"}}));
    ASSERT_FALSE(made.empty());
    ASSERT_FALSE(made_japanese.empty());

    TempDir dir;
    ASSERT_TRUE(write_file(dir / "colord.icc", colord));
    ASSERT_TRUE(write_file(dir / "made.icc", made));
    JpegOptions plain;
    ASSERT_TRUE(write_jpeg(dir / "plain.jpg", plain));
    JpegOptions with_colord;
    with_colord.icc_profile = colord;
    ASSERT_TRUE(write_jpeg(dir / "embedded_colord.jpg", with_colord));
    JpegOptions with_japanese;
    with_japanese.icc_profile = made_japanese;
    ASSERT_TRUE(write_jpeg(dir / "embedded_japanese.jpg", with_japanese));

    struct Case {
        const char* name;
        std::vector<std::string> argv;  // program, then its arguments
        std::string pdf;
        std::string subject;            // UTF-8, as pdfinfo prints it
    } cases[] = {
        {"colord's profile named on folio's command line", {"folio", "plain.jpg", "colord.icc"}, "plain.pdf",
         kColordAdobeRgbEnglish},
        {"colord's profile embedded in the photograph", {"folio", "embedded_colord.jpg"}, "embedded_colord.pdf",
         kColordAdobeRgbEnglish},
        {"a made profile: the English record after a German one", {"folio", "plain.jpg", "made.icc"}, "plain.pdf",
         "sRGB, version 4"},
        {"a made profile without English: its first record, through dozen", {"dozen", "embedded_japanese.jpg"},
         "embedded_japanese.pdf", "\xE8\x89\xB2\xE7\xA9\xBA\xE9\x96\x93"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = c.argv;
        argv[0] = suite_program(argv[0]);
        const RunResult run = run_command(argv, dir.path());
        EXPECT_EQ(0, run.exit_code) << run.err;
        EXPECT_EQ(c.subject, pdfinfo_field(dir / c.pdf, "Subject"));
        EXPECT_TRUE(PassesIndependentReaders(dir / c.pdf));
    }
}

}  // namespace
