// The Linux programs' one question in the user's language: veil's before it
// restores over a file, and every program's before its result replaces a file
// the suite did not write. The suite's own Japanese texts under a Japanese
// locale, English under any other; a language is added by a catalog (po/).
#include <gtest/gtest.h>

#include <locale.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdfreader/reader.h"
#include "platform/platform.h"
#include "platform/replace_question.h"
#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kPo = std::string(SUITE_SOURCE_DIR) + "/po/";

struct Texts {
    std::string caption, question;
};
const Texts kEnglish = {"Restore", "Overwrite the existing file?"};
const Texts kJapanese = {plat::utf16_to_utf8(kOverwriteCaption), plat::utf16_to_utf8(kOverwriteQuestion)};

bool locale_available(const char* name) {
    const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (locale) freelocale(locale);
    return locale != static_cast<locale_t>(0);
}

#define ASSERT_LOCALE(name)                                                                           \
    ASSERT_TRUE(locale_available(name)) << "the system has no locale " name " (scripts/test makes it: " \
                                           "localedef -i ll_CC -f UTF-8 ll_CC.UTF-8)"

// A folder where `veil` restores plan.txt over a newer plan.txt, and where
// circle's chart would replace a PDF the suite did not write.
class QuestionLanguage : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override {
        ASSERT_TRUE(write_file(dir / "plan.txt", "the hidden version\n"));
        ASSERT_EQ(0, run_command({suite_program("veil"), dir / "plan.txt"}).exit_code);
        ASSERT_TRUE(write_file(dir / "plan.txt", "newer work\n"));
        ASSERT_TRUE(write_file(dir / "sales.txt", "Sales\nNorth\n38\nSouth\n27\n"));
        ASSERT_TRUE(write_file(dir / "sales.pdf", "%PDF-1.7\nthe user's own export\n"));
    }

    // What `veil` (the build's, or a copy) asks on a terminal with the locale
    // `settings`, answered No: the file stays as it was.
    std::string veil_asks(const std::vector<std::string>& settings, const std::string& veil) {
        const RunResult run = run_on_terminal(in_locale(settings, {veil, dir / "plan.pdf"}), "[y/N]", "n\n");
        EXPECT_EQ(0, run.exit_code) << run.err;
        EXPECT_EQ("newer work\n", read_file(dir / "plan.txt"));
        return run.err;
    }
};

// The question's line: caption, the file's name, the question, [y/N].
std::string line(const std::string& caption, const std::string& file, const std::string& question) {
    return caption + ": " + file + ": " + question + " [y/N]";
}

TEST_F(QuestionLanguage, EnglishUnlessTheMessagesLocaleIsJapanese) {
    ASSERT_LOCALE("ja_JP.UTF-8");
    struct Case {
        std::vector<std::string> settings;
        const Texts& texts;
    };
    // en_US and de_DE need not exist on the system: a locale it lacks reads as C.
    const Case cases[] = {
        {{"LC_ALL=C"}, kEnglish},
        {{"LC_ALL=C.UTF-8"}, kEnglish},
        {{"LC_ALL=en_US.UTF-8"}, kEnglish},
        {{"LC_ALL=de_DE.UTF-8"}, kEnglish},
        {{}, kEnglish},  // no locale at all
        {{"LC_ALL=ja_JP.UTF-8"}, kJapanese},
        {{"LANG=ja_JP.UTF-8"}, kJapanese},
        // The messages category decides, as for every program on the system.
        {{"LANG=ja_JP.UTF-8", "LC_MESSAGES=C.UTF-8"}, kEnglish},
        {{"LANG=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}, kJapanese},
        {{"LC_ALL=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}, kEnglish},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& s : c.settings) trace += s + " ";
        SCOPED_TRACE(trace);
        const std::string restore = veil_asks(c.settings, suite_program("veil"));
        EXPECT_NE(std::string::npos, restore.find(line(c.texts.caption, dir / "plan.txt", c.texts.question)))
            << "veil asked: " << restore;

        // The question before a result replaces a file, under the program's caption.
        const RunResult circle =
            run_on_terminal(in_locale(c.settings, {suite_program("circle"), dir / "sales.txt"}), "[y/N]", "n\n");
        EXPECT_NE(std::string::npos, circle.err.find(line("Circle Error", dir / "sales.pdf", c.texts.question)))
            << "circle asked: " << circle.err;
        EXPECT_EQ(1, circle.exit_code) << "an answer of No is reported: " << circle.err;
        EXPECT_EQ("%PDF-1.7\nthe user's own export\n", read_file(dir / "sales.pdf"));
    }
    EXPECT_EQ(plat::utf16_to_utf8(plat::kReplaceQuestion), kJapanese.question) << "one question text, two places";
}

// A translator's catalog, made from the template as po/ says, beside a copy of
// veil is read under its language; the copy has no Japanese catalog, and a
// Japanese locale still reads the suite's own text.
TEST_F(QuestionLanguage, ATranslatorsCatalogBesideTheProgramIsRead) {
    ASSERT_LOCALE("ja_JP.UTF-8");
    ASSERT_LOCALE("de_DE.UTF-8");
    const std::map<std::string, std::string> german = {{"Restore", "Wiederherstellen"},
                                                       {"Overwrite the existing file?", "Vorhandene Datei überschreiben?"}};
    std::istringstream pot(read_file(kPo + "orvane-pdf.pot"));
    ASSERT_FALSE(pot.str().empty()) << "no " << kPo << "orvane-pdf.pot";
    std::string po, text, msgid;
    std::size_t translated = 0;
    while (std::getline(pot, text)) {
        if (text.rfind("msgid \"", 0) == 0) msgid = text.substr(7, text.size() - 8);
        if (text == "msgstr \"\"" && !msgid.empty()) {
            const auto found = german.find(msgid);
            ASSERT_NE(german.end(), found) << "the template has a text this test does not translate: " << msgid;
            text = "msgstr \"" + found->second + "\"";
            ++translated;
        }
        po += text + "\n";
    }
    EXPECT_EQ(german.size(), translated) << "the template lacks a text the programs ask in:\n" << po;

    TempDir program;
    fs::copy_file(suite_program("veil"), program / "veil");
    fs::create_directories(program / "locale/de/LC_MESSAGES");
    ASSERT_TRUE(write_file(program / "de.po", po));
    const RunResult msgfmt = run_command({"msgfmt", "-o", program / "locale/de/LC_MESSAGES/orvane-pdf.mo", program / "de.po"});
    ASSERT_EQ(0, msgfmt.exit_code) << msgfmt.err;

    const std::string file = dir / "plan.txt";
    struct Case {
        const char* locale;
        std::string caption, question;
    } cases[] = {
        {"de_DE.UTF-8", "Wiederherstellen", "Vorhandene Datei überschreiben?"},
        {"ja_JP.UTF-8", kJapanese.caption, kJapanese.question},
        {"C.UTF-8", kEnglish.caption, kEnglish.question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const std::string asked = veil_asks({std::string("LC_ALL=") + c.locale}, program / "veil");
        EXPECT_NE(std::string::npos, asked.find(line(c.caption, file, c.question))) << "the copy asked: " << asked;
    }
}

// Every catalog in po/ translates every text of the template, and the build
// made each into the catalog beside the programs.
TEST(QuestionCatalogs, EachTranslatesEveryTextAndIsBuilt) {
    std::size_t catalogs = 0;
    for (const auto& entry : fs::directory_iterator(kPo)) {
        if (entry.path().extension() != ".po") continue;
        ++catalogs;
        SCOPED_TRACE(entry.path().string());
        // Untranslated and fuzzy texts count as missing.
        const RunResult cmp = run_command({"msgcmp", entry.path().string(), kPo + "orvane-pdf.pot"});
        EXPECT_EQ(0, cmp.exit_code) << cmp.err;
        const std::string built = std::string(SUITE_BIN_DIR) + "/locale/" + entry.path().stem().string() +
                                  "/LC_MESSAGES/orvane-pdf.mo";
        EXPECT_TRUE(file_exists(built)) << "no " << built;
    }
    EXPECT_LE(1u, catalogs) << "no catalog in " << kPo;
    EXPECT_TRUE(file_exists(kPo + "ja.po")) << "the Japanese catalog";
}

}  // namespace
