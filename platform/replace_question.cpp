/*
 * Asks the replace question under the caption last set; the caption is empty until then, and its
 * pointer is kept, not copied. Only a yes answer gives true.
 */
#include "replace_question.h"

#include "platform.h"

namespace plat {

namespace {
const char16_t* question_caption = u"";
}  // namespace

void set_question_caption(const char16_t* caption) { question_caption = caption; }

bool ask_to_replace(const char16_t* path) { return ask_yes_no(question_caption, path, kReplaceQuestion) == Answer::yes; }

}  // namespace plat
