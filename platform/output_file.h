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

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // abandons an output that was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    File& file() { return file_; }
    bool is_open() const { return file_.is_open(); }

private:
    friend bool output_create(OutputFile& out, const char16_t* final_path);
    friend bool output_commit(OutputFile& out, bool replace, RemovalRecord* made);
    friend void output_abandon(OutputFile& out);
    File file_;
    std::u16string temporary_;
    std::u16string final_;
    RemovalRecord removal_;  // the temporary file, while it exists
};

// Creates the temporary file for `final_path` (abandoning any earlier output of
// `out`); false when none can be created in that folder.
bool output_create(OutputFile& out, const char16_t* final_path);
// Closes the temporary file and moves it to the final name. With `replace` an
// existing file or link there is replaced; without it an existing one makes the
// commit fail. False on any failure, and then the temporary file is gone.
// With `made`, the file at its final name stays recorded there, to be removed if
// the run is interrupted before the caller forgets it: for files a run creates
// anew (without `replace`) and takes away again when it cannot finish.
bool output_commit(OutputFile& out, bool replace, RemovalRecord* made = nullptr);
// Closes and removes the temporary file; nothing else is touched.
void output_abandon(OutputFile& out);

}  // namespace plat
