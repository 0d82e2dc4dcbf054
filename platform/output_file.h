// The one way every output is written: into a new temporary file in the same
// folder, moved over the final name only once it is complete and closed without
// error. A failure at any point removes the temporary file and leaves whatever
// stood at the final name as it was; a link there is replaced, never written
// through. Two processes writing the same output each finish their own file, and
// an interrupted run (interruption.h) takes its temporary file away with it.
#pragma once

#include <string>

#include "interruption.h"
#include "platform.h"

namespace plat {

// What a move of a finished output to its name came to (output_move).
enum class Commit { done, name_taken, failed };

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // abandons an output that was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    File& file() { return file_; }
    bool is_open() const { return file_.is_open(); }
    // The name the output is to have; empty once it has it, or was abandoned.
    const std::u16string& final_path() const { return final_; }

private:
    friend bool output_create(OutputFile& out, const char16_t* final_path);
    friend bool output_close(OutputFile& out, bool flush);
    friend Commit output_move(OutputFile& out, bool replace, RemovalRecord* made);
    friend void output_abandon(OutputFile& out);
    File file_;
    std::u16string temporary_;
    std::u16string final_;
    RemovalRecord removal_;  // the temporary file, while it exists
    bool flushed_ = false;   // closed and on the disk
};

// Creates the temporary file for `final_path` (abandoning any earlier output of
// `out`); false when none can be created in that folder.
bool output_create(OutputFile& out, const char16_t* final_path);
// Closes the temporary file, flushed to the disk with `flush` (a second call
// does only what the first did not). False on failure (a full disk may show
// only here), and then the temporary file is gone.
bool output_close(OutputFile& out, bool flush);
// Closes the temporary file and moves it to the final name. With `replace` an
// existing file or link there is replaced, the temporary file flushed to the
// disk before (unless output_close did) and the folder after, so that a power
// loss leaves one of the two whole. Without it a name taken meanwhile gives name_taken, and the temporary
// file stays, closed, for another output_move or output_abandon. Any other
// failure gives failed, and then the temporary file is gone.
// With `made`, the file at its final name stays recorded there, to be removed if
// the run is interrupted before the caller forgets it: for files a run creates
// anew (without `replace`) and takes away again when it cannot finish.
Commit output_move(OutputFile& out, bool replace, RemovalRecord* made = nullptr);
// output_move where a name taken is a failure too: true when done.
bool output_commit(OutputFile& out, bool replace, RemovalRecord* made = nullptr);
// Closes and removes the temporary file; nothing else is touched.
void output_abandon(OutputFile& out);

}  // namespace plat
