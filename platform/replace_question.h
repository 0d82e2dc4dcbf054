// The one question a program asks before its result replaces a file that this
// suite did not write (ask_to_replace in platform.h).
#pragma once

namespace plat {

// The question's text: the suite's one question, which its reader also asks
// before restoring over a file.
constexpr char16_t kReplaceQuestion[] = u"既存のファイルに上書きしますか。";

// The caption the question is asked under: the program's report caption.
void set_question_caption(const char16_t* caption);

}  // namespace plat
