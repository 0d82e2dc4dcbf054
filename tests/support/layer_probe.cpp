// A small program the Windows layer tests start to look at the layer from a
// fresh process, with an environment of their choosing (Wine reads TZ once, when
// a process starts). Prints its answer as UTF-8 on standard output:
//   layer_probe args ...        every argument from the layer, one a line
//   layer_probe zone            the zone's base bias in minutes
//   layer_probe created-offset  local creation time of a new file minus its UTC one, in seconds
//   layer_probe created PATH    the file's creation time, "YYYY-MM-DD HH:MM:SS"
//   layer_probe report TEXT     shows TEXT as an error; exits with the layer's exit code
//   layer_probe ask NAME        asks the overwrite question about NAME; prints yes or no
//   layer_probe version PATH    the product name, version, description, company and
//                               copyright of PATH's version resource, and how many
//                               icons it holds, one a line
//   layer_probe manifest PATH   the bytes of PATH's manifest (resource type 24, id 1)
//   layer_probe string PATH ID  string resource ID of PATH's STRINGTABLE, as UTF-8
//   layer_probe hold FILE PROGRAM ARGS...
//                               runs PROGRAM while FILE is held open without sharing;
//                               prints its exit code (arguments without quotes)
//   layer_probe hold-shared FILE PROGRAM ARGS...
//                               the same while FILE is held as a viewer holds a photo,
//                               shared for reading
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

void print_time(const plat::LocalTime& time) {
    std::printf("%04d-%02d-%02d %02d:%02d:%02d\n", time.year, time.month, time.day, time.hour, time.minute,
                time.second);
}

std::int64_t seconds_of(const SYSTEMTIME& time) {
    FILETIME file;
    if (!SystemTimeToFileTime(&time, &file)) return 0;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(file.dwHighDateTime) << 32 | file.dwLowDateTime) /
                                     10000000);
}

// Creates a file in the temporary folder and prints how far the layer's local
// creation time lies from the UTC one the file system records, in seconds. (The
// creation time itself cannot be set under Wine: Linux keeps the birth time.)
int created_offset() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return 1;
    const std::wstring name = std::wstring(folder) + L"layer-probe-" + std::to_wstring(GetCurrentProcessId());
    const std::u16string path(name.begin(), name.end());
    plat::File file;
    if (!plat::file_open(file, path.c_str(), plat::OpenMode::create_new)) return 1;
    FILETIME created;
    SYSTEMTIME utc;
    plat::LocalTime local;
    const bool read = GetFileTime(reinterpret_cast<HANDLE>(file.native()), &created, nullptr, nullptr) &&
                      FileTimeToSystemTime(&created, &utc) && plat::file_creation_time(file, &local);
    plat::file_close(file);
    plat::file_remove(path.c_str());
    if (!read) return 1;
    SYSTEMTIME shown{};
    shown.wYear = static_cast<WORD>(local.year);
    shown.wMonth = static_cast<WORD>(local.month);
    shown.wDay = static_cast<WORD>(local.day);
    shown.wHour = static_cast<WORD>(local.hour);
    shown.wMinute = static_cast<WORD>(local.minute);
    shown.wSecond = static_cast<WORD>(local.second);
    std::printf("%lld\n", static_cast<long long>(seconds_of(shown) - seconds_of(utc)));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::u16string> args = plat::command_line(argc, argv);
    if (args.size() < 2) return 2;
    if (args[1] == u"args") {
        for (const std::u16string& arg : args) std::printf("%s\n", plat::utf16_to_utf8(arg).c_str());
        return 0;
    }
    if (args[1] == u"zone") {
        std::printf("%d\n", plat::zone_base_bias_minutes());
        return 0;
    }
    if (args[1] == u"created" && args.size() == 3) {
        plat::File file;
        plat::LocalTime time;
        if (!plat::file_open(file, args[2].c_str(), plat::OpenMode::read_existing) ||
            !plat::file_creation_time(file, &time))
            return 1;
        print_time(time);
        return 0;
    }
    if (args[1] == u"created-offset") return created_offset();
    if (args[1] == u"report" && args.size() == 3) {
        plat::show_error(u"Probe Error", args[2].c_str());
        return plat::exit_code();
    }
    if (args[1] == u"ask" && args.size() == 3) {
        const plat::Answer answer = plat::ask_yes_no(u"\x5FA9\x5143", args[2].c_str(), u"Overwrite?");
        std::printf("%s\n", answer == plat::Answer::yes ? "yes" : answer == plat::Answer::no ? "no" : "not asked");
        return 0;
    }
    if (args[1] == u"version" && args.size() == 3) {
        const wchar_t* path = reinterpret_cast<const wchar_t*>(args[2].c_str());
        const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
        std::vector<char> info(size);
        if (size == 0 || !GetFileVersionInfoW(path, 0, size, info.data())) return 1;
        for (const wchar_t* name :
             {L"ProductName", L"ProductVersion", L"FileDescription", L"CompanyName", L"LegalCopyright"}) {
            const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
            void* value = nullptr;
            UINT length = 0;
            if (!VerQueryValueW(info.data(), key.c_str(), &value, &length)) return 1;
            const std::wstring text(static_cast<const wchar_t*>(value));
            std::printf("%s\n", plat::utf16_to_utf8(std::u16string(text.begin(), text.end())).c_str());
        }
        std::printf("%u\n", ExtractIconExW(path, -1, nullptr, nullptr, 0));
        return 0;
    }
    if ((args[1] == u"manifest" || args[1] == u"string") && args.size() >= 3) {
        // Loaded as an image of resources only: nothing of PATH runs.
        const HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(args[2].c_str()), nullptr,
                                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (module == nullptr) return 1;
        if (args[1] == u"manifest") {
            const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
            const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
            const void* bytes = loaded ? LockResource(loaded) : nullptr;
            if (bytes == nullptr) return 1;
            _setmode(_fileno(stdout), _O_BINARY);
            std::fwrite(bytes, 1, SizeofResource(module, found), stdout);
            return 0;
        }
        if (args.size() != 4) return 2;
        const wchar_t* text = nullptr;
        const int length = LoadStringW(module, static_cast<UINT>(std::stoi(plat::utf16_to_utf8(args[3]))),
                                       reinterpret_cast<wchar_t*>(&text), 0);
        if (length <= 0) return 1;
        _setmode(_fileno(stdout), _O_BINARY);
        std::fputs(plat::utf16_to_utf8(std::u16string(reinterpret_cast<const char16_t*>(text),
                                                      static_cast<std::size_t>(length))).c_str(),
                   stdout);
        return 0;
    }
    if ((args[1] == u"hold" || args[1] == u"hold-shared") && args.size() >= 4) {
        // Share mode 0: no other open of FILE succeeds until it is closed;
        // FILE_SHARE_READ: others may open it for reading only.
        const DWORD share = args[1] == u"hold" ? 0 : FILE_SHARE_READ;
        const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t*>(args[2].c_str()), GENERIC_READ, share,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) return 1;
        // The program shares this process's standard error (where Wine's
        // trace goes) rather than a pipe that a process it starts could keep open.
        std::wstring command_line;
        for (std::size_t i = 3; i < args.size(); ++i)
            command_line += (i > 3 ? L" \"" : L"\"") + std::wstring(args[i].begin(), args[i].end()) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return 1;
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        CloseHandle(held);
        std::printf("%lu\n", static_cast<unsigned long>(code));
        return 0;
    }
    return 2;
}
