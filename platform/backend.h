// What the common part of the layer and the system backends share, and no caller.
#pragma once

#include <string>

#include "platform.h"

namespace plat {

// Called by each backend's show_error: counts the report (a reported argument
// makes the exit code 1) and gives its text, `text` and the reason noted for it
// after `separator` (the reason alone when there is no text), clearing the reason.
std::u16string take_report(const char16_t* text, const char16_t* separator);
// The same without allocating, for a show_error whose memory ran out: with the
// `reason` noted when it began (noted_reason_text), in a fixed buffer, cut to
// it. The report was counted already: take_report, which every show_error calls
// first, counts it before anything is allocated.
const char16_t* take_report_without_memory(const char16_t* text, const char16_t* separator, const char16_t* reason);
// The report line of Linux and the browser, "caption: text: reason" and a line
// feed, in UTF-8, likewise without allocating.
const char* report_line_without_memory(const char16_t* caption, const char16_t* text, const char16_t* reason);

// Whether the last component of `path` (separators at the end aside) is "." or "..".
bool ends_in_dot_component(const std::u16string& path);
// `path` with every "." and ".." taken away by name: "/home/u/trip/a/.." is
// "/home/u/trip", "/.." is "/", "trip/.." is ".".
std::u16string without_dot_components_by_name(const std::u16string& path);

// Linux, posix.cpp: the program's own executable as the kernel records it
// (/proc/self/exe); empty when it cannot be read.
std::string executable_path();

// Linux, messages_posix.cpp: one of the suite's texts that the user reads in a
// question ("復元", "既存のファイルに上書きしますか。") in the language of the
// user's locale, through the message catalogs of the text domain "orvane-pdf"
// (locale/ beside the program); the Japanese text under a Japanese locale,
// English under any locale without a catalog. Any other text comes back as it is.
std::u16string in_user_language(const char16_t* text);

// Linux, desktop_posix.cpp: a program started from the desktop (no terminal on
// any standard stream, a graphical session) also shows its reports and asks its
// question in a box. The error box waits for OK; not_asked when no box can ask.
bool started_from_desktop();
void desktop_error_box(const char16_t* caption, const std::u16string& message);
Answer desktop_yes_no(const char16_t* caption, const char16_t* name, const char16_t* question);
// The usage text, lines kept as they are, in an information box.
void desktop_help_box(const char16_t* caption, const std::u16string& text);

}  // namespace plat
