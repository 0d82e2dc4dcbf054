// Running programs on Windows: CreateProcessW with pipes for both outputs.
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "run_program.h"

namespace {

// One argument quoted the way CommandLineToArgvW splits it again: backslashes
// are literal except before a quote, where they are doubled.
std::wstring quote(const std::u16string& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == u'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += static_cast<wchar_t>(c);
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

std::wstring to_wide(const std::string& utf8) {
    const std::u16string text = plat::utf8_to_utf16(utf8);
    return std::wstring(text.begin(), text.end());
}

// This process's environment with `env` put over it, as a block of
// zero-terminated entries ending in an empty one.
std::wstring environment_with(const std::vector<std::string>& env) {
    std::wstring block;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; entry && *entry; entry += wcslen(entry) + 1) {
        const std::wstring text(entry);
        bool replaced = false;
        for (const std::string& e : env) {
            const std::wstring name = to_wide(e.substr(0, e.find('=') + 1));
            if (_wcsnicmp(text.c_str(), name.c_str(), name.size()) == 0) replaced = true;
        }
        if (!replaced) block += text + L'\0';
    }
    if (current) FreeEnvironmentStringsW(current);
    for (const std::string& e : env) block += to_wide(e) + L'\0';
    return block + L'\0';
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    std::string* sink = nullptr;
};

bool make_pipe(Pipe& pipe) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) return false;
    SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0);  // only the child's end is inherited
    return true;
}

void close_handle(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

// How long output is still read once the child has exited. Everything the child
// wrote is in the pipes by then; a process it started (Wine's desktop for a
// message box) may hold copies of their write ends for ever, so their end is
// not awaited.
constexpr DWORD kReadAfterExitMs = 1000;

// Reads both pipes as data arrives, so that neither side can block the other,
// until the child has exited and what it wrote is read.
void drain_until_exit(Pipe* pipes, std::size_t count, HANDLE process) {
    char buffer[65536];
    bool exited = false;
    DWORD exited_at = 0;
    for (;;) {
        bool open = false, progressed = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!pipes[i].read) continue;
            DWORD available = 0;
            if (!PeekNamedPipe(pipes[i].read, nullptr, 0, nullptr, &available, nullptr)) {
                close_handle(pipes[i].read);  // every write end is closed and nothing is left
                continue;
            }
            open = true;
            if (available == 0) continue;
            DWORD got = 0;
            if (ReadFile(pipes[i].read, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr))
                pipes[i].sink->append(buffer, got);
            progressed = true;
        }
        if (!open) return;
        if (exited) {
            if (!progressed || GetTickCount() - exited_at > kReadAfterExitMs) return;
            continue;
        }
        if (WaitForSingleObject(process, progressed ? 0 : 5) == WAIT_OBJECT_0) {
            exited = true;
            exited_at = GetTickCount();
        }
    }
}

}  // namespace

RunResult run_command(const std::vector<std::string>& argv, const std::string& cwd,
                      const std::vector<std::string>& env) {
    RunResult result;
    if (argv.empty()) return result;
    std::wstring command_line;
    for (const std::string& argument : argv) {
        if (!command_line.empty()) command_line += L' ';
        command_line += quote(plat::utf8_to_utf16(argument));
    }
    Pipe pipes[2];
    pipes[0].sink = &result.out;
    pipes[1].sink = &result.err;
    if (!make_pipe(pipes[0]) || !make_pipe(pipes[1])) {
        for (Pipe& p : pipes) close_handle(p.read), close_handle(p.write);
        return result;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = pipes[0].write;
    startup.hStdError = pipes[1].write;
    std::wstring environment = environment_with(env);
    const std::wstring folder = to_wide(cwd);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, &environment[0],
                                        cwd.empty() ? nullptr : folder.c_str(), &startup, &process);
    for (Pipe& p : pipes) close_handle(p.write);  // the child holds its own copies
    if (started) {
        drain_until_exit(pipes, 2, process.hProcess);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) result.exit_code = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (Pipe& p : pipes) close_handle(p.read);
    return result;
}
