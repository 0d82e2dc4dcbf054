// Linux: the suite's question in the user's language. The texts are the suite's
// own Japanese ones; Linux users read them through the system's message
// catalogs (gettext), whose keys are English, so that a language is added by
// adding a catalog (po/LANGUAGE.po) and English is what every locale without
// one reads.
#include <libintl.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "backend.h"
#include "platform.h"

namespace plat {

namespace {

constexpr char kTextDomain[] = "orvane-pdf";

// Each Japanese text the user is asked in, beside its English key.
struct Translatable {
    const char16_t* japanese;
    const char* english;
};
constexpr Translatable kTranslatable[] = {
    {u"復元", "Restore"},
    {u"既存のファイルに上書きしますか。", "Overwrite the existing file?"},
};

// The locale that messages are read in, as newlocale(LC_MESSAGES_MASK, "")
// chooses it: LC_ALL, else LC_MESSAGES, else LANG.
const char* messages_locale_name() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0]) return value;
    }
    return "";
}

// "ja", "ja_JP", "ja_JP.UTF-8", "ja_JP@..." are Japanese; "jam" would not be.
bool is_japanese(const char* locale) {
    return std::strncmp(locale, "ja", 2) == 0 && (locale[2] == 0 || std::strchr("_.@", locale[2]));
}

// The catalogs live in locale/ beside the program: the build's own in
// build/bin/locale, an installation's reached through a link to share/locale.
void bind_catalogs() {
    static bool bound = false;
    if (bound) return;
    bound = true;
    std::string folder = executable_path();
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos) bindtextdomain(kTextDomain, (folder.substr(0, slash) + "/locale").c_str());
    // UTF-8 whatever the program's character type (it never sets one).
    bind_textdomain_codeset(kTextDomain, "UTF-8");
}

}  // namespace

std::u16string in_user_language(const char16_t* text) {
    const Translatable* entry = nullptr;
    for (const Translatable& t : kTranslatable)
        if (std::u16string(text) == t.japanese) entry = &t;
    if (!entry) return text;

    // The user's messages locale for this one look-up; the process's own locale
    // stays "C", so that numbers and names are handled as they always are. A
    // locale the system does not have reads as "C".
    locale_t messages = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(0));
    if (!messages) return utf8_to_utf16(entry->english);
    bind_catalogs();
    const locale_t previous = uselocale(messages);
    const char* translated = dgettext(kTextDomain, entry->english);
    std::u16string result = utf8_to_utf16(translated);
    uselocale(previous);
    freelocale(messages);
    // No catalog (a program away from its locale/ folder): a Japanese locale
    // still reads the suite's own text.
    if (translated == entry->english && is_japanese(messages_locale_name())) return entry->japanese;
    return result;
}

}  // namespace plat
