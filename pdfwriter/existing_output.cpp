#include "existing_output.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "photo/jpeg_header.h"
#include "platform/platform.h"
#include "platform/reasons.h"
#include "skeleton.h"
#include "writer.h"

namespace {

ReplaceQuestion replace_question = nullptr;

// What the look at the name found, to be found there again at the move.
struct NamePlan {
    bool replace = false;  // something stands there that may go
    plat::NameHolds holds = plat::NameHolds::nothing;
    plat::FileIdentity identity;
};
NamePlan name_plan;

// The new document's own kind and title, to know a run made again.
struct NewDocument {
    DocumentHolds holds = DocumentHolds::nothing_else;
    std::string title;  // encoded as the writer encodes it
};
NewDocument new_document;

// How much of an existing document the look reads: the start (the catalog with
// the first page label), the end (the trailer), two cross-reference entries and
// the information dictionary; never the whole file.
constexpr std::size_t kHeadBytes = 2048;
constexpr std::size_t kTailBytes = 256;
constexpr std::size_t kXrefEntryBytes = 20;
constexpr std::size_t kObjectBytes = 2048;
// veil's documents: seven objects, the seventh its image mask.
constexpr long kVeilObjectCount = 8;
constexpr long kVeilMaskObject = 7;
constexpr char kVeilMaskEntry[] = "/BitsPerComponent 1 /ImageMask true ";

bool read_at(plat::File& file, std::int64_t at, std::size_t size, std::string* out) {
    out->assign(size, '\0');
    std::size_t got = 0;
    if (!plat::file_seek(file, at, plat::SeekFrom::begin) || !plat::file_read(file, &(*out)[0], size, &got)) return false;
    out->resize(got);
    return true;
}

// The bytes of the literal string that starts at `at` (just after its "("), as
// they stand in the file, up to its closing ")"; empty when it does not close.
std::string literal_at(const std::string& text, std::size_t at) {
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == ')') {
            return text.substr(at, i - at);
        }
    }
    return std::string();
}

// The text of a literal string the writer encoded (pdf_encode_text_string):
// UTF-16BE after its byte-order mark, with escapes.
std::u16string decoded_text(const std::string& literal) {
    constexpr char kEscaped[] = "btnfr()\\";
    constexpr unsigned char kByte[] = {0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x28, 0x29, 0x5C};
    std::string bytes;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        char byte = literal[i];
        if (byte == '\\' && i + 1 < literal.size()) {
            const char* escape = std::strchr(kEscaped, literal[++i]);
            byte = escape != nullptr && *escape != 0 ? static_cast<char>(kByte[escape - kEscaped]) : literal[i];
        }
        bytes += byte;
    }
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
    return text;
}

// A decimal number at `at`, ending at `*end`; -1 when there is none or it is
// longer than any the writer writes.
long number_at(const std::string& text, std::size_t at, std::size_t* end) {
    long value = 0;
    std::size_t i = at;
    while (i < text.size() && i - at < 10 && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    *end = i;
    return i == at || (i < text.size() && text[i] >= '0' && text[i] <= '9') ? -1 : value;
}

bool expect(const std::string& text, std::size_t* at, const char* literal) {
    const std::size_t n = std::strlen(literal);
    if (text.compare(*at, n, literal) != 0) return false;
    *at += n;
    return true;
}

// What an existing document of this suite is, read from a few places of it.
struct DocumentLook {
    bool intact = false;  // ends where the writer's trailer ends: nothing appended, nothing cut
    bool veil = false;    // holds a hidden file
    bool combine = false; // holds photos under labels other than its title
    std::string title;    // encoded
};

// The trailer the writer ends every document with, and the cross-reference
// table it points to, where the table's size says it ends; `*entries` is where
// the table's entries begin.
bool read_trailer(plat::File& file, std::int64_t size, long* objects, long* info, std::int64_t* entries) {
    const std::int64_t start = size > static_cast<std::int64_t>(kTailBytes) ? size - kTailBytes : 0;
    std::string tail;
    if (!read_at(file, start, static_cast<std::size_t>(size - start), &tail)) return false;
    const std::size_t trailer = tail.rfind("trailer\r<<\r/Size ");
    if (trailer == std::string::npos) return false;
    std::size_t at = trailer + std::strlen("trailer\r<<\r/Size ");
    *objects = number_at(tail, at, &at);
    if (*objects < 1 || !expect(tail, &at, "\r/Root 1 0 R\r/Info ")) return false;
    *info = number_at(tail, at, &at);
    if (*info < 1 || *info >= *objects || !expect(tail, &at, " 0 R\r>>\rstartxref\r")) return false;
    const long xref = number_at(tail, at, &at);
    if (xref < 0 || !expect(tail, &at, "\r%%EOF\r") || at != tail.size()) return false;
    char header[32];
    const int header_length = std::snprintf(header, sizeof header, "xref\r0 %ld\r", *objects);
    *entries = xref + header_length;
    if (*entries + static_cast<std::int64_t>(kXrefEntryBytes) * *objects != start + static_cast<std::int64_t>(trailer))
        return false;
    std::string found;
    return read_at(file, xref, static_cast<std::size_t>(header_length), &found) && found == header;
}

// The offset the cross-reference entries at `entries` give object `number`; -1
// when unreadable.
long object_offset(plat::File& file, std::int64_t entries, long number) {
    std::string entry;
    if (!read_at(file, entries + static_cast<std::int64_t>(kXrefEntryBytes) * number, kXrefEntryBytes, &entry))
        return -1;
    std::size_t end = 0;
    const long offset = number_at(entry, 0, &end);
    return end == 10 && entry.compare(10, 10, " 00000 n \r") == 0 ? offset : -1;
}

// `head`: the document's first bytes, up to kHeadBytes.
DocumentLook look_at_document(plat::File& file, std::int64_t size, const std::string& head) {
    DocumentLook look;
    long objects = 0, info = 0;
    std::int64_t entries = 0;
    if (size < static_cast<std::int64_t>(kDocumentHeaderBytes) || !read_trailer(file, size, &objects, &info, &entries))
        return look;
    look.intact = true;

    std::string text;
    const long info_at = object_offset(file, entries, info);
    if (info_at >= 0 && read_at(file, info_at, kObjectBytes, &text)) {
        const std::size_t title = text.find("\r/Title (");
        if (title != std::string::npos) look.title = literal_at(text, title + std::strlen("\r/Title ("));
    }
    // Only veil writes an image mask, and only as the seventh of seven objects.
    if (objects == kVeilObjectCount) {
        const long mask_at = object_offset(file, entries, kVeilMaskObject);
        look.veil = mask_at >= 0 && read_at(file, mask_at, kObjectBytes, &text) &&
                    text.find(kVeilMaskEntry) != std::string::npos;
    }
    // Every other program names its document's first page as the document
    // itself; combine names the document after the folder and each page after
    // its photo.
    if (!look.veil) {
        constexpr char kFirstLabel[] = "/PageLabels << /Nums [\r0 << /P (";
        const std::size_t label = head.find(kFirstLabel);
        if (label != std::string::npos) {
            const std::string first = literal_at(head, label + std::strlen(kFirstLabel));
            // A photo's name: the collector takes no other (looked at as text,
            // not as a path, which notes a reason when too long).
            const std::u16string name = decoded_text(first);
            const std::size_t dot = name.rfind(u'.');
            look.combine = !first.empty() && !look.title.empty() && first != look.title && dot != std::u16string::npos &&
                           is_jpeg_extension(name.c_str() + dot);
        }
    }
    return look;
}

enum class Verdict { free, replace, ask };

// Judges what stands at `path` as the rules above say, noting identity and kind
// in `plan`; `reason` gets why a file is asked about.
Verdict judge(const char16_t* path, NamePlan* plan, plat::Reason* reason) {
    plat::File file;
    plan->holds = plat::look_at_name(path, &plan->identity, &file);
    *reason = plat::Reason::foreign_file_kept;
    switch (plan->holds) {
        case plat::NameHolds::nothing: return Verdict::free;
        case plat::NameHolds::link:
        case plat::NameHolds::folder: return Verdict::replace;
        case plat::NameHolds::other: return Verdict::ask;
        case plat::NameHolds::file: break;
    }
    std::string head;
    if (!file.is_open() || !read_at(file, 0, kHeadBytes, &head) ||
        head.compare(0, kDocumentHeaderBytes, reinterpret_cast<const char*>(kDocumentHeader), kDocumentHeaderBytes) != 0)
        return Verdict::ask;
    if (plan->identity.read_only) {
        *reason = plat::Reason::read_only_kept;
        return Verdict::ask;
    }
    const DocumentLook look = look_at_document(file, plan->identity.size, head);
    if (!look.intact) {
        *reason = plat::Reason::changed_document_kept;
        return Verdict::ask;
    }
    const bool same_title = look.title == new_document.title;
    if (look.veil) {
        *reason = plat::Reason::hidden_file_kept;
        return new_document.holds == DocumentHolds::hidden_file && same_title ? Verdict::replace : Verdict::ask;
    }
    if (look.combine) {
        *reason = plat::Reason::photos_kept;
        return new_document.holds == DocumentHolds::photos && same_title ? Verdict::replace : Verdict::ask;
    }
    return Verdict::replace;
}

// Judges the name and asks where the rules want a question; false, with the
// reason noted, when what stands there is kept.
bool may_go_to(const char16_t* path) {
    plat::Reason reason = plat::Reason::none;
    const Verdict verdict = judge(path, &name_plan, &reason);
    name_plan.replace = verdict != Verdict::free;
    if (verdict != Verdict::ask) return true;
    if (replace_question != nullptr && replace_question(path)) return true;
    plat::note_reason(reason);
    return false;
}

// Whether what stands at `path` now is what was judged there.
bool still_as_judged(const char16_t* path) {
    plat::FileIdentity now;
    const plat::NameHolds holds = plat::look_at_name(path, &now);
    if (holds != name_plan.holds) return false;
    return holds != plat::NameHolds::file || now == name_plan.identity;
}

}  // namespace

void pdf_set_replace_question(ReplaceQuestion ask) { replace_question = ask; }

bool pdf_output_may_replace(const PdfDocumentSpec& spec) {
    new_document.holds = spec.holds;
    new_document.title.clear();
    unsigned char encoded[kFormatBuffer];
    const int length = spec.title ? pdf_encode_text_string(spec.title, encoded, sizeof encoded) : -1;
    if (length > 0) new_document.title.assign(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
    name_plan = NamePlan{};
    return spec.output_path != nullptr && may_go_to(spec.output_path);
}

bool pdf_commit_output() {
    plat::OutputFile& output = pdf_writer.output;
    const std::u16string path = output.final_path();
    // Each turn either moves the document or judges a name that changed since;
    // a name that keeps changing under the move is given up on.
    constexpr int kTurns = 4;
    for (int turn = 0; turn < kTurns; ++turn) {
        // Flushed before the look, so that the look is the last thing before the move.
        if (name_plan.replace && !plat::output_close(output, true)) return false;
        if (name_plan.replace && !still_as_judged(path.c_str())) {
            if (!may_go_to(path.c_str())) break;
            continue;
        }
        switch (plat::output_move(output, name_plan.replace)) {
            case plat::Commit::done: return true;
            case plat::Commit::failed: return false;
            case plat::Commit::name_taken:
                if (!may_go_to(path.c_str())) {
                    plat::output_abandon(output);
                    return false;
                }
                break;
        }
    }
    plat::output_abandon(output);
    if (plat::noted_reason() == plat::Reason::none) plat::note_reason(plat::Reason::foreign_file_kept);
    return false;
}
