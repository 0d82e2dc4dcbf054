// The operating-system layer. The library and the programs reach files, folders,
// time, code pages and the user only through these declarations. posix.cpp (Linux)
// and win32.cpp (Windows) hold the system calls; what every system shares lives
// in the other files here. Text is UTF-16 (char16_t) everywhere above this layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// ---- Files -----------------------------------------------------------------

enum class OpenMode {
    read_existing,  // open an existing regular file (or a link to one) for reading
    create_new,     // create for writing only if nothing exists there yet
};

enum class SeekFrom { begin, current, end };

// An open file. Move-only; the destructor closes it, so every path releases it.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool is_open() const { return handle_ != -1; }
    // A descriptor on Linux, a HANDLE on Windows; -1 when closed on both.
    std::intptr_t native() const { return handle_; }
    void adopt(std::intptr_t handle);  // takes ownership of an already open descriptor or handle
    std::intptr_t release();           // gives it up without closing it

private:
    std::intptr_t handle_ = -1;
};

// Opens `path`: an input shared for reading only (others may read it meanwhile,
// nobody may write or delete it; enforced on Windows only), an output shared
// with nobody. On failure the file stays closed and false is returned. Only a
// regular file is opened for reading: folders, FIFOs, devices and sockets are
// refused at once, without blocking.
bool file_open(File& file, const char16_t* path, OpenMode mode);
// Reads up to `size` bytes; `*got` receives the count (0 at end of file).
// False only when the read itself fails.
bool file_read(File& file, void* buffer, std::size_t size, std::size_t* got);
// Reads exactly `size` bytes; false on failure or a short read.
bool file_read_exact(File& file, void* buffer, std::size_t size);
// Writes all `size` bytes; false when any part of the write fails.
bool file_write(File& file, const void* data, std::size_t size);
// Moves the file position; false if the result would be negative or the call fails.
bool file_seek(File& file, std::int64_t distance, SeekFrom from);
// The file's size in bytes, or -1 on failure.
std::int64_t file_size(File& file);
// Closes the file and reports the result of the close (Linux may report a full
// disk only here). Closing a closed file succeeds.
bool file_close(File& file);

// ---- Time ------------------------------------------------------------------

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The file's creation (birth) time as local time; false where the file system
// records none.
bool file_creation_time(File& file, LocalTime* out);
LocalTime local_now();
// The zone's base bias in minutes, UTC minus local, without daylight saving.
int zone_base_bias_minutes();

// ---- Folders ---------------------------------------------------------------

enum : unsigned {
    attr_exists = 1u,
    attr_folder = 2u,
    attr_special = 4u,  // neither a regular file nor a folder: a FIFO, device or socket (Linux)
};
// attr_exists (with attr_folder for a folder, attr_special for anything that is
// neither a folder nor a regular file), or 0 when nothing is there.
unsigned file_attributes(const char16_t* path);
enum class NameHolds { nothing, link, folder, file, other };
// Which file stands at a name, to tell later whether it is still the one looked
// at: device and inode, size and change time on Linux; volume, file index, size
// and last write time on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::int64_t size = -1;
    std::int64_t changed = 0;
    bool read_only = false;  // Linux: the owner may not write it; Windows: the read-only attribute
};
inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.volume == b.volume && a.index == b.index && a.size == b.size && a.changed == b.changed &&
           a.read_only == b.read_only;
}
// What stands at `path`, a link not followed. For a regular file also its
// identity, and, when `file` is not null, the file opened on it for reading
// (shared every way, never through a link, without blocking; left closed when
// it cannot be read). Reads nothing of the file itself.
NameHolds look_at_name(const char16_t* path, FileIdentity* identity, File* file = nullptr);
// Flushes the closed file `path` to the disk, so that a move after it never
// lands before its data; false when that fails.
bool file_flush_at(const char16_t* path);
// Flushes the folder holding `path` (its names) to the disk where the system
// needs that for a move to last (Linux); nothing elsewhere.
void folder_flush(const char16_t* path);
bool dir_create(const char16_t* path);
bool dir_remove(const char16_t* path);  // only an empty folder
bool dir_change(const char16_t* path);
bool file_remove(const char16_t* path);
// Moves the file `from` to the name `to` in the same folder, in one step. With
// `replace`, whatever file or link stands at `to` is replaced (a link itself,
// never what it points to); without it the move fails when anything is there.
bool file_rename(const char16_t* from, const char16_t* to, bool replace);

// Lists the names in a folder that match a `*`/`?` pattern without regard to
// ASCII case (Windows semantics), in the order the file system gives them,
// never "." or "..". Move-only; the destructor closes the listing.
class DirListing {
public:
    DirListing() = default;
    ~DirListing();
    DirListing(const DirListing&) = delete;
    DirListing& operator=(const DirListing&) = delete;

private:
    friend bool dir_open(DirListing& listing, const char16_t* folder, const char16_t* pattern);
    friend bool dir_next(DirListing& listing, char16_t* name, std::size_t capacity);
    void* dir_ = nullptr;
    std::u16string pattern_;
};

// Starts listing `folder`; false if it cannot be read.
bool dir_open(DirListing& listing, const char16_t* folder, const char16_t* pattern);
// The next matching name, zero-terminated in `name`; false at the end. Names
// that do not fit `capacity` units are passed over.
bool dir_next(DirListing& listing, char16_t* name, std::size_t capacity);

// Whole-name wildcard match without regard to ASCII case.
bool wildcard_match(const char16_t* pattern, const char16_t* name);

// `path` made absolute against the current directory, without resolving links
// or "." and ".." on Linux (Windows: GetFullPathNameW, which does resolve them);
// an absolute Linux path comes back unchanged, and an empty one stays empty.
// Empty when the current directory cannot be had or the result is longer than
// the system takes (259 units on Windows).
std::u16string full_path(const char16_t* path);
// How many units the name of a new file in `folder` (empty: the current
// directory) may have: on Windows what 259 units leave beside the folder's full
// path (0 when that cannot be had), on Linux the longest name the system takes.
std::size_t name_room(const char16_t* folder);
// Every path made absolute now, before the process changes its directory; a path
// that cannot be made absolute becomes empty.
std::vector<std::u16string> full_paths(const std::vector<std::u16string>& paths);

// ---- Path syntax -----------------------------------------------------------

// Whether `c` separates path components: '/' on Linux; '\\' and '/' on Windows.
bool is_path_separator(char16_t c);
// The separator this system writes between components.
char16_t preferred_separator();
// The length of a drive prefix ("C:") at the start of `path`: 2 on Windows, 0 elsewhere.
std::size_t drive_length(const char16_t* path);
// Whether `c` ends the folder part of a name that comes from elsewhere (a page
// label): a path separator, and on Windows also ':' (a drive, or a stream of a file).
bool ends_folder_part(char16_t c);
// Whether a file of the bare name `name` may be created. Windows never creates a
// device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any case, with or
// without an extension) or a name ending in a dot or a space, since such a name
// reaches a device or another file; Linux takes every name.
bool creatable_file_name(const char16_t* name);
// Whether two names in one folder name the same file: exactly equal on Linux,
// equal without regard to case on Windows.
bool same_file_name(const char16_t* a, const char16_t* b);

// ---- File mapping ----------------------------------------------------------

// A read-only view of a whole file. Move-only; the destructor unmaps it.
class MappedView {
public:
    MappedView() = default;
    ~MappedView();
    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&& other) noexcept;
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool is_mapped() const { return data_ != nullptr || mapped_empty_; }
    // False once part of the file was found missing under the view (another
    // process cut the file short): those bytes read as zeros, never as a crash.
    // Always true on Windows, where nobody may write to a file we hold open.
    bool intact() const;
    void reset();

private:
    friend bool map_file(File& file, std::size_t size, MappedView& view);
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_empty_ = false;
    int guard_ = -1;  // the Linux backend's record of this view, or -1
};

// Maps the first `size` bytes of `file` read-only.
bool map_file(File& file, std::size_t size, MappedView& view);
// Lets the system drop the pages of the view that the process has touched; they
// are read again from the file if touched again. Keeps the resident size of a
// long walk small.
void map_release(const MappedView& view);

// ---- Text ------------------------------------------------------------------

// UTF-8 to UTF-16. A byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC80 + byte, so that every file name survives the round trip.
std::u16string utf8_to_utf16(const std::string& text);
// UTF-16 to UTF-8; a lone surrogate U+DC80..U+DCFF becomes its byte again,
// other lone surrogates become U+FFFD.
std::string utf16_to_utf8(const std::u16string& text);
std::string utf16_to_utf8(const char16_t* text);
// The same into `out` without allocating, cut to `capacity` bytes with its
// closing zero (a character may be cut); returns the bytes written.
std::size_t utf16_to_utf8_into(const char16_t* text, char* out, std::size_t capacity);

// The bytes the system names the file `name` by, as a program that takes a name
// as bytes passes it to the system: UTF-8 on Linux (a lone surrogate
// U+DC80..U+DCFF gives back its byte, so a name that is not UTF-8 comes back as
// it is), the ANSI code page on Windows (a character it lacks becomes '?').
std::string file_name_bytes(const char16_t* name);

// Converts `text` (zero-terminated) with its terminating zero into the ANSI code
// page in `out`: CP932 on Linux, the system's code page on Windows (CP932 on a
// Japanese system). A character the code page cannot represent becomes '?',
// never a look-alike.
// Returns the number of bytes written, the zero included, or 0 when the result
// does not fit `capacity` (then `out` holds nothing meaningful).
std::size_t wide_to_ansi(const char16_t* text, char* out, std::size_t capacity);
// Converts `size` bytes of the ANSI code page into UTF-16 in `out`; a byte
// sequence that is not in the code page becomes the code page's own default
// character (U+30FB for CP932), on Linux as on Windows. Returns the number of
// code units written, or 0 when they do not fit `capacity`.
std::size_t ansi_to_wide(const char* bytes, std::size_t size, char16_t* out, std::size_t capacity);

// ---- Byte order ------------------------------------------------------------

inline std::uint16_t read_be16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t read_be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// ---- The user ----------------------------------------------------------------

// Linux: one line on standard error, "caption: text: reason", and, started
// from the desktop, the same in a box; Windows: a message box with an OK button,
// the text and the reason on the next line. The reason is the one noted for the
// argument (platform/reasons.h), left out when none was. Every report counts
// towards the process's exit code.
void show_error(const char16_t* caption, const char16_t* text);
// Reports `shown` as not existing ("does not exist") when nothing is at
// `path` (the same argument, made absolute where the program changes folders),
// and says whether it did: a name that finds nothing is a typo, never meant,
// also where a program passes over the files it does not take.
bool report_if_missing(const char16_t* caption, const char16_t* path, const char16_t* shown);
enum class Answer { yes, no, not_asked };
// Asks a yes/no question about the file `name` (No is the default). Linux:
// started from the desktop, a Yes/No box; else on a terminal "caption: name:
// question [y/N]"; otherwise nobody can be asked. The suite's Japanese caption
// and question are asked in the user's language there (English unless the
// locale is Japanese). Windows: a Yes/No message box with the name above the
// question, the texts as they are; a box that cannot be shown asks nobody.
Answer ask_yes_no(const char16_t* caption, const char16_t* name, const char16_t* question);

// The question before a program's result replaces a file this suite did not
// write, about the file `path`, under the caption the program reports with
// (the one run_program was given): true replaces it; nobody to ask is No.
bool ask_to_replace(const char16_t* path);

// Shows a program's usage (or version). Linux: `text`, when the user asked for
// it (`asked`) on standard output; otherwise, when started without arguments, in
// a box when started from the desktop (a menu entry with no files), else on
// standard error and only if that is a terminal, so that scripts see nothing new.
// Windows: `box_text` in a box, asked or started without arguments.
void show_usage(const char16_t* text, const char16_t* box_text, bool asked);

// ---- Process ---------------------------------------------------------------

// 1 when at least one argument was reported with show_error, else 0.
int exit_code();

// A number that nobody can foresee, from the system's random source: for names
// that must not be guessed.
std::uint32_t unpredictable_number();

// The command line as UTF-16 arguments; argument 0 is the executable's own path.
// Windows ignores argc and argv and splits the process's own wide command line.
std::vector<std::u16string> command_line(int argc, char** argv);

// ---- String resources --------------------------------------------------------

// A program's strings come from one list (see string_list.h): the table below
// for Linux, and a STRINGTABLE resource compiled into the Windows executable.
struct StringResource {
    int id;
    const char16_t* text;
};

// The text of string resource `id` as this system keeps it: on Windows read from
// the executable's STRINGTABLE with LoadStringW (null when it has no such id), on
// Linux `compiled_in` itself. The text lives as long as the process.
const char16_t* string_resource(int id, const char16_t* compiled_in);

// The text with `id` in a program's table, without asking the system.
template <std::size_t N>
constexpr const char16_t* table_string(const StringResource (&table)[N], int id) {
    for (const StringResource& entry : table)
        if (entry.id == id) return entry.text;
    return nullptr;
}

// The program's string `id`, or null when its table lacks it.
template <std::size_t N>
const char16_t* find_string(const StringResource (&table)[N], int id) {
    const char16_t* compiled_in = table_string(table, id);
    return compiled_in ? string_resource(id, compiled_in) : nullptr;
}

}  // namespace plat
