// What a new document may replace at its name, and the move that puts it there.
// Without a question only what a run made again would replace: a document of
// this suite as the suite wrote it (nothing appended, not read-only), and of
// veil's documents (a hidden file) and combine's (photos) only one that the same
// program writes again under the same title. A link is replaced, never written
// through; a folder makes the final move fail, as it always has. Anything else
// (another program's PDF, a file that is no PDF, an annotated or read-only
// document, a document holding a user's files) is replaced only when the
// program's question says so, and otherwise kept and the document not written.
#pragma once

struct PdfDocumentSpec;

// The program's question about the existing file `path`: true replaces it. The
// library never asks the user itself; without a question nothing is replaced
// that a run made again would not replace.
using ReplaceQuestion = bool (*)(const char16_t* path);
void pdf_set_replace_question(ReplaceQuestion ask);

// Whether the document `spec` describes may be written to its output path: the
// name is free, holds what it may replace, or the question allowed replacing
// it. Notes the reason when not. Remembers what stood there for
// pdf_commit_output.
bool pdf_output_may_replace(const PdfDocumentSpec& spec);

// Moves the finished document to its name: without replacing where the name
// was free, replacing only the very file judged at the start. Whatever stands
// there by then that was not judged is judged as at the start (asked about, or
// kept and the document discarded). False, with the reason noted, when the
// document did not reach its name; its temporary file is gone then.
bool pdf_commit_output();
