// The Windows backend of the operating-system layer: the Win32 calls only.
#include <windows.h>
#include <shellapi.h>
#include <ntsecapi.h>

#include <cstdint>
#include <map>
#include <new>
#include <string>

#include "backend.h"
#include "path.h"
#include "platform.h"
#include "reasons.h"

namespace plat {

namespace {

// The longest path a call takes, as on a Windows without long-path support.
constexpr std::size_t kMaxPathUnits = kPathCapacity - 1;

// The wide path for a system call, or null when it is empty or too long to be a
// path here: every call then fails as Windows fails it.
const wchar_t* native_path(const char16_t* path) {
    if (path == nullptr || path[0] == 0) return nullptr;
    if (wide_length(path) > kMaxPathUnits) {
        note_reason(Reason::path_too_long);
        return nullptr;
    }
    return reinterpret_cast<const wchar_t*>(path);
}

HANDLE handle_of(const File& file) { return reinterpret_cast<HANDLE>(file.native()); }

std::intptr_t to_native(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

std::u16string from_wide(const wchar_t* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }

LocalTime to_local(const SYSTEMTIME& time) {
    LocalTime out;
    out.year = time.wYear;
    out.month = time.wMonth;
    out.day = time.wDay;
    out.hour = time.wHour;
    out.minute = time.wMinute;
    out.second = time.wSecond;
    return out;
}

// Why the last call on a file failed, by its error code, in the words a report shows.
void note_file_failure(bool for_writing) {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            // A result beside an input that was read: its folder takes no new file.
            note_reason(for_writing ? Reason::unwritable : Reason::missing);
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            note_reason(Reason::path_too_long);
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            note_reason(Reason::disk_full);
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            note_reason(Reason::no_memory);
            break;
        default:
            note_reason(for_writing ? Reason::unwritable : Reason::unreadable);
            break;
    }
}

}  // namespace

// ---- Files -----------------------------------------------------------------

bool file_open(File& file, const char16_t* path, OpenMode mode) {
    file_close(file);
    const wchar_t* native = native_path(path);
    if (native == nullptr) return false;
    // An input may be read by others meanwhile (a viewer holds a photo with
    // FILE_SHARE_READ), but nobody may write or delete it while it is read. An
    // output is shared with nobody until it is complete.
    const bool create = mode == OpenMode::create_new;
    HANDLE handle = CreateFileW(native, create ? GENERIC_WRITE : GENERIC_READ, create ? 0 : FILE_SHARE_READ, nullptr,
                                create ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (!(create && GetLastError() == ERROR_FILE_EXISTS)) note_file_failure(create);  // a name taken is the caller's to judge
        return false;
    }
    file.adopt(to_native(handle));
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all; devices,
    // consoles and pipes open, but are no disk file.
    if (!create && GetFileType(handle) != FILE_TYPE_DISK) {
        note_reason(Reason::unreadable);  // no file to read
        file_close(file);
        return false;
    }
    return true;
}

bool file_read(File& file, void* buffer, std::size_t size, std::size_t* got) {
    *got = 0;
    if (!file.is_open()) return false;
    const DWORD ask = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!ReadFile(handle_of(file), buffer, ask, &read, nullptr)) return false;
    *got = read;
    return true;
}

bool file_write(File& file, const void* data, std::size_t size) {
    if (!file.is_open()) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const DWORD ask = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
        DWORD written = 0;
        // Writing less than asked is a failure too (a full disk).
        if (!WriteFile(handle_of(file), p, ask, &written, nullptr)) {
            note_file_failure(true);
            return false;
        }
        if (written != ask) {
            note_reason(Reason::disk_full);
            return false;
        }
        p += ask;
        size -= ask;
    }
    return true;
}

bool file_seek(File& file, std::int64_t distance, SeekFrom from) {
    if (!file.is_open()) return false;
    const DWORD method = from == SeekFrom::begin ? FILE_BEGIN : from == SeekFrom::current ? FILE_CURRENT : FILE_END;
    LONG high = static_cast<LONG>(distance >> 32);
    SetLastError(NO_ERROR);
    const DWORD low = SetFilePointer(handle_of(file), static_cast<LONG>(distance & 0xFFFFFFFF), &high, method);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

std::int64_t file_size(File& file) {
    if (!file.is_open()) return -1;
    DWORD high = 0;
    SetLastError(NO_ERROR);
    const DWORD low = GetFileSize(handle_of(file), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

bool file_close(File& file) {
    const std::intptr_t handle = file.release();
    if (handle == -1) return true;
    if (CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0) return true;
    note_file_failure(true);
    return false;
}

// ---- Time ------------------------------------------------------------------

bool file_creation_time(File& file, LocalTime* out) {
    FILETIME created, local;
    SYSTEMTIME parts;
    if (!file.is_open() || !GetFileTime(handle_of(file), &created, nullptr, nullptr)) return false;
    if (created.dwLowDateTime == 0 && created.dwHighDateTime == 0) return false;  // none recorded
    if (!FileTimeToLocalFileTime(&created, &local) || !FileTimeToSystemTime(&local, &parts)) return false;
    *out = to_local(parts);
    return true;
}

LocalTime local_now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return to_local(now);
}

int zone_base_bias_minutes() {
    TIME_ZONE_INFORMATION zone;
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return 0;
    return static_cast<int>(zone.Bias);  // the daylight bias is left out on purpose
}

// ---- Folders ---------------------------------------------------------------

unsigned file_attributes(const char16_t* path) {
    const wchar_t* native = native_path(path);
    if (native == nullptr) return 0;
    const DWORD attributes = GetFileAttributesW(native);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    return attr_exists | ((attributes & FILE_ATTRIBUTE_DIRECTORY) ? attr_folder : 0u);
}

namespace {

void take_identity(const BY_HANDLE_FILE_INFORMATION& info, FileIdentity* identity) {
    identity->volume = info.dwVolumeSerialNumber;
    identity->index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity->size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    identity->changed = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                                  info.ftLastWriteTime.dwLowDateTime);
    identity->read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

NameHolds look_at_name(const char16_t* path, FileIdentity* identity, File* file) {
    *identity = FileIdentity{};
    if (file != nullptr) file_close(*file);
    const wchar_t* native = native_path(path);
    if (native == nullptr) return NameHolds::nothing;
    const DWORD attributes = GetFileAttributesW(native);
    if (attributes == INVALID_FILE_ATTRIBUTES) return NameHolds::nothing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return NameHolds::link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NameHolds::folder;
    // Shared every way: looking must not disturb whoever holds the file. Without
    // read access the identity can still be had.
    HANDLE handle = CreateFileW(native, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const bool readable = handle != INVALID_HANDLE_VALUE;
    if (!readable)
        handle = CreateFileW(native, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return NameHolds::file;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(handle, &info)) take_identity(info, identity);
    if (file != nullptr && readable) {
        file->adopt(reinterpret_cast<std::intptr_t>(handle));
    } else {
        CloseHandle(handle);
    }
    return NameHolds::file;
}

bool file_flush_at(const char16_t* path) {
    const wchar_t* native = native_path(path);
    if (native == nullptr) return false;
    HANDLE handle = CreateFileW(native, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(handle) != 0;
    CloseHandle(handle);
    return flushed;
}

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
void folder_flush(const char16_t*) {}

bool dir_create(const char16_t* path) {
    const wchar_t* native = native_path(path);
    return native != nullptr && CreateDirectoryW(native, nullptr) != 0;
}

bool dir_remove(const char16_t* path) {
    const wchar_t* native = native_path(path);
    return native != nullptr && RemoveDirectoryW(native) != 0;
}

bool dir_change(const char16_t* path) {
    const wchar_t* native = native_path(path);
    if (native != nullptr && SetCurrentDirectoryW(native) != 0) return true;
    note_file_failure(false);
    return false;
}

bool file_remove(const char16_t* path) {
    const wchar_t* native = native_path(path);
    return native != nullptr && DeleteFileW(native) != 0;
}

bool file_rename(const char16_t* from, const char16_t* to, bool replace) {
    const wchar_t* source = native_path(from);
    const wchar_t* target = native_path(to);
    if (source == nullptr || target == nullptr) return false;
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(source, target, flags) != 0) return true;
    // A read-only file is replaced only where the caller was allowed to (the
    // user said yes): Windows first wants its attribute taken away.
    DWORD error = GetLastError();
    const DWORD attributes = replace ? GetFileAttributesW(target) : INVALID_FILE_ATTRIBUTES;
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        SetFileAttributesW(target, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) {
        if (MoveFileExW(source, target, flags) != 0) return true;
        error = GetLastError();
        SetFileAttributesW(target, attributes);
    }
    SetLastError(error);
    if (replace) note_file_failure(true);
    return false;
}

namespace {

// FindFirstFileW hands over the first name at once; it waits here for dir_next.
struct Search {
    HANDLE handle;
    WIN32_FIND_DATAW found;
    bool pending;
};

void close_search(void* search) {
    if (search == nullptr) return;
    FindClose(static_cast<Search*>(search)->handle);
    delete static_cast<Search*>(search);
}

}  // namespace

DirListing::~DirListing() { close_search(dir_); }

bool dir_open(DirListing& listing, const char16_t* folder, const char16_t* pattern) {
    close_search(listing.dir_);
    listing.dir_ = nullptr;
    listing.pattern_ = pattern;
    std::u16string query = folder;
    if (!query.empty() && !is_path_separator(query.back())) query += preferred_separator();
    query += pattern;
    const wchar_t* native = native_path(query.c_str());
    if (native == nullptr) return false;
    auto* search = new Search{};
    // The system matches the pattern, as the programs always had it matched.
    search->handle = FindFirstFileW(native, &search->found);
    if (search->handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        delete search;
        // A folder without a matching name is a folder all the same: an empty listing.
        if (error == ERROR_FILE_NOT_FOUND && (file_attributes(folder) & attr_folder) != 0) return true;
        SetLastError(error);
        note_file_failure(false);
        return false;
    }
    search->pending = true;
    listing.dir_ = search;
    return true;
}

bool dir_next(DirListing& listing, char16_t* name, std::size_t capacity) {
    auto* search = static_cast<Search*>(listing.dir_);
    if (search == nullptr || capacity == 0) return false;
    for (;;) {
        if (!search->pending && !FindNextFileW(search->handle, &search->found)) return false;
        search->pending = false;
        const std::u16string found = from_wide(search->found.cFileName);
        if (found == u"." || found == u".." || found.size() + 1 > capacity) continue;
        found.copy(name, found.size());
        name[found.size()] = 0;
        return true;
    }
}

std::u16string full_path(const char16_t* path) {
    const wchar_t* native = native_path(path);
    if (native == nullptr) return std::u16string();
    wchar_t out[kPathCapacity];
    // The length without the zero when it fits; the size it would need when not.
    const DWORD length = GetFullPathNameW(native, kPathCapacity, out, nullptr);
    if (length > kMaxPathUnits) note_reason(Reason::path_too_long);  // a short name in a deep folder
    if (length == 0 || length > kMaxPathUnits) return std::u16string();
    return from_wide(out);
}

std::u16string path_without_final_dots(const std::u16string& path) {
    return ends_in_dot_component(path) ? without_dot_components_by_name(path) : path;
}

std::size_t name_room(const char16_t* folder) {
    const std::u16string full = full_path(folder[0] != 0 ? folder : u".");
    if (full.empty()) return 0;
    const std::size_t used = full.size() + (is_path_separator(full.back()) ? 0 : 1);
    return used < kMaxPathUnits ? kMaxPathUnits - used : 0;
}

// ---- Path syntax -----------------------------------------------------------

bool is_path_separator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t preferred_separator() { return u'\\'; }

std::size_t drive_length(const char16_t* path) {
    const bool letter = (path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z');
    return letter && path[1] == u':' ? 2 : 0;
}

bool ends_folder_part(char16_t c) { return is_path_separator(c) || c == u':'; }

bool creatable_file_name(const char16_t* name) {
    const std::size_t length = wide_length(name);
    if (length == 0 || name[length - 1] == u'.' || name[length - 1] == u' ') return false;
    // The device is named by what comes before the first dot, spaces at its end aside.
    std::size_t stem = 0;
    while (stem < length && name[stem] != u'.') ++stem;
    while (stem > 0 && name[stem - 1] == u' ') --stem;
    const std::u16string device(name, stem);
    for (const char* reserved : {"con", "prn", "aux", "nul"})
        if (equals_ignoring_case(device.c_str(), reserved)) return false;
    return !(stem == 4 && device[3] >= u'1' && device[3] <= u'9' &&
             (equals_ignoring_case(device.substr(0, 3).c_str(), "com") ||
              equals_ignoring_case(device.substr(0, 3).c_str(), "lpt")));
}

bool same_file_name(const char16_t* a, const char16_t* b) {
    return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a), -1, reinterpret_cast<const wchar_t*>(b), -1,
                                TRUE) == CSTR_EQUAL;
}

// ---- File mapping ----------------------------------------------------------

bool MappedView::intact() const { return true; }  // nobody may write to a file we hold open, nor cut it short

void MappedView::reset() {
    if (data_) UnmapViewOfFile(data_);
    data_ = nullptr;
    size_ = 0;
    mapped_empty_ = false;
    guard_ = -1;
}

void map_release(const MappedView& view) {
    // Unlocking pages that were never locked takes them out of the working set
    // (and reports ERROR_NOT_LOCKED, which is the point, not a failure).
    if (view.data() != nullptr) VirtualUnlock(const_cast<unsigned char*>(view.data()), view.size());
}

bool map_file(File& file, std::size_t size, MappedView& view) {
    view.reset();
    if (!file.is_open()) return false;
    if (size == 0) {  // a mapping of nothing cannot be made; an empty view is still a view
        view.mapped_empty_ = true;
        return true;
    }
    HANDLE mapping = CreateFileMappingW(handle_of(file), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) return false;
    void* data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
    CloseHandle(mapping);  // the view keeps the mapping alive
    if (data == nullptr) return false;
    view.data_ = static_cast<const unsigned char*>(data);
    view.size_ = size;
    return true;
}

// ---- Text ------------------------------------------------------------------

std::size_t wide_to_ansi(const char16_t* text, char* out, std::size_t capacity) {
    if (capacity == 0) return 0;
    const int room = capacity > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(capacity);
    // No best fit: a character the code page lacks becomes '?', not a look-alike
    // ("e" for "é", a backslash for "¥"). The UTF-8 code page takes neither setting.
    const bool utf8 = GetACP() == CP_UTF8;
    const int written = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS,
                                            reinterpret_cast<const wchar_t*>(text), -1, out, room,
                                            utf8 ? nullptr : "?", nullptr);
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

// What the ANSI calls (CreateFileA and the like) take for the name.
std::string file_name_bytes(const char16_t* name) {
    std::string bytes(3 * wide_length(name) + 1, '\0');  // three bytes a unit even where the code page is UTF-8
    const std::size_t written = wide_to_ansi(name, &bytes[0], bytes.size());
    bytes.resize(written > 0 ? written - 1 : 0);
    return bytes;
}

std::size_t ansi_to_wide(const char* bytes, std::size_t size, char16_t* out, std::size_t capacity) {
    if (size == 0) return 0;
    if (size > 0x7FFFFFFF || capacity == 0) return 0;
    const int room = capacity > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(capacity);
    const int written = MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(size),
                                            reinterpret_cast<wchar_t*>(out), room);
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

// ---- The user ----------------------------------------------------------------

void show_error(const char16_t* caption, const char16_t* text) {
    const char16_t* reason = noted_reason_text();
    const char16_t* message = nullptr;
    std::u16string composed;
    try {
        composed = take_report(text, u"\n");
        message = composed.c_str();
    } catch (const std::bad_alloc&) {
        message = take_report_without_memory(text, u"\n", reason);  // memory that stays short
    }
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(message), reinterpret_cast<const wchar_t*>(caption), MB_OK);
}

Answer ask_yes_no(const char16_t* caption, const char16_t* name, const char16_t* question) {
    const std::u16string text = std::u16string(name) + u"\n" + question;
    // Yes/No, the exclamation icon, No as the default button.
    constexpr UINT kStyle = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
    static_assert(kStyle == 0x134, "the overwrite question's style");
    const int answer = MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()),
                                   reinterpret_cast<const wchar_t*>(caption), kStyle);
    if (answer == 0) return Answer::not_asked;  // the box could not be shown
    return answer == IDYES ? Answer::yes : Answer::no;
}

void show_usage(const char16_t*, const char16_t* box_text, bool) {
    // Asked with --help, or started without arguments (a double-click on its
    // icon, where nothing else would show): the help in a box.
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(box_text), L"Orvane PDF", MB_OK | MB_ICONINFORMATION);
}

// ---- Process ---------------------------------------------------------------

namespace {

std::u16string module_path() {
    std::wstring buffer(kPathCapacity, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::u16string();
        if (length < buffer.size()) return from_wide(buffer.c_str());
        if (buffer.size() >= 32768) return std::u16string();
        buffer.resize(buffer.size() * 2);  // cut short: try a larger buffer
    }
}

}  // namespace

std::vector<std::u16string> command_line(int, char**) {
    std::vector<std::u16string> args;
    int count = 0;
    wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; split != nullptr && i < count; ++i) args.push_back(from_wide(split[i]));
    if (split != nullptr) LocalFree(split);
    // Argument 0 may be a bare name; the program's folder comes from the module itself.
    const std::u16string self = module_path();
    if (args.empty()) args.push_back(self);
    else if (!self.empty()) args[0] = self;
    return args;
}

std::uint32_t unpredictable_number() {
    std::uint32_t number = 0;
    // RtlGenRandom: the system's random source, in advapi32 since Windows XP.
    if (RtlGenRandom(&number, sizeof number)) return number;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    number = static_cast<std::uint32_t>(now.QuadPart) ^ (GetCurrentProcessId() << 16);
    number ^= number >> 16;
    return number * 0x85EBCA6Bu;
}

// ---- String resources --------------------------------------------------------

const char16_t* string_resource(int id, const char16_t*) {
    // Loaded once and kept: callers hold the text for the whole run.
    static std::map<int, std::u16string> loaded;
    const auto known = loaded.find(id);
    if (known != loaded.end()) return known->second.c_str();
    const wchar_t* text = nullptr;
    // With a zero size LoadStringW hands out a pointer into the resource itself,
    // which has no terminating zero.
    const int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id),
                                   reinterpret_cast<wchar_t*>(&text), 0);
    if (length <= 0 || text == nullptr) return nullptr;
    const std::u16string copy(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length));
    return loaded.emplace(id, copy).first->second.c_str();
}

}  // namespace plat
