// What a new document may replace at its name. Another document of this suite
// is replaced, as a run made again should; a link is replaced, never written
// through; a folder makes the final move fail, as it always has. Any other file
// (another program's PDF, a file that is no PDF, an empty or unreadable one) is
// the user's: it is replaced only when the program's question says so, and
// otherwise kept and the document not written.
#pragma once

// The program's question about the existing file `path`: true replaces it. The
// library never asks the user itself; without a question nothing foreign is
// replaced.
using ReplaceQuestion = bool (*)(const char16_t* path);
void pdf_set_replace_question(ReplaceQuestion ask);

// Whether a file this suite did not write stands at `path`; reads at most the
// writer's header of it.
bool pdf_foreign_file_at(const char16_t* path);

// Whether a document may be written to `path`: nothing foreign stands there,
// or the question allowed replacing it. Notes the reason when not.
bool pdf_output_may_replace(const char16_t* path);
