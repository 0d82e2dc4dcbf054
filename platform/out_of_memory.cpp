#include "out_of_memory.h"

#include "interruption.h"
#include "platform.h"
#include "reasons.h"
#include "replace_question.h"

namespace plat {

void memory_ran_out() {
    note_reason(Reason::no_memory);
    remove_recorded_now();
}

int run_program(const char16_t* caption, int (*body)(int, char**), int argc, char** argv) {
    set_question_caption(caption);
    try {
        return body(argc, argv);
    } catch (const std::bad_alloc&) {
        memory_ran_out();
        show_error(caption, u"");
        return exit_code();
    }
}

}  // namespace plat
