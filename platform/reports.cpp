#include "backend.h"
#include "platform.h"
#include "reasons.h"

namespace plat {

namespace {

int reports = 0;

// Room for a report made when memory has run out: a long path is cut, never
// a reason lost for want of a buffer.
constexpr std::size_t kReportUnits = 2048;
char16_t report_units[kReportUnits];
char report_bytes[4 * kReportUnits];

// Appends `text` at `*n`, cut to the buffer, which stays zero-terminated.
void append(char16_t* out, std::size_t capacity, std::size_t* n, const char16_t* text) {
    for (const char16_t* p = text; *p && *n + 1 < capacity; ++p) out[(*n)++] = *p;
    out[*n] = 0;
}

}  // namespace

std::u16string take_report(const char16_t* text, const char16_t* separator) {
    ++reports;
    std::u16string message = text;
    // No argument to name (memory ran out before the first): the reason alone.
    if (const char16_t* reason = noted_reason_text()) message += (message.empty() ? u"" : separator) + std::u16string(reason);
    clear_reason();
    return message;
}

const char16_t* take_report_without_memory(const char16_t* text, const char16_t* separator, const char16_t* reason) {
    std::size_t n = 0;
    report_units[0] = 0;
    append(report_units, kReportUnits, &n, text);
    if (reason != nullptr) {
        if (n > 0) append(report_units, kReportUnits, &n, separator);
        append(report_units, kReportUnits, &n, reason);
    }
    clear_reason();
    return report_units;
}

const char* report_line_without_memory(const char16_t* caption, const char16_t* text, const char16_t* reason) {
    static char16_t line[kReportUnits];
    const char16_t* message = take_report_without_memory(text, u": ", reason);
    std::size_t n = 0;
    line[0] = 0;
    append(line, kReportUnits, &n, caption);
    append(line, kReportUnits, &n, u": ");
    append(line, kReportUnits - 1, &n, message);  // room kept for the line feed
    append(line, kReportUnits, &n, u"\n");
    utf16_to_utf8_into(line, report_bytes, sizeof report_bytes);
    return report_bytes;
}

int exit_code() { return reports > 0 ? 1 : 0; }

bool report_if_missing(const char16_t* caption, const char16_t* path, const char16_t* shown) {
    if (file_attributes(path) != 0) return false;
    note_reason(Reason::missing);
    show_error(caption, shown);
    return true;
}

}  // namespace plat
