/*
 * Starts the running program again as a child and hands it an order in an environment variable,
 * which SelfOrder reads back there. The variable stands in the parent's own environment only
 * around CreateProcessW, which copies that environment to the child. A handle can be passed as a
 * number because an inherited handle keeps its value in the child.
 */
#include <cstdint>

#include "platform/win32/self_process.h"

HANDLE StartSelf(const wchar_t *variable, const wchar_t *value, HANDLE output) {
    wchar_t program[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) {
        return nullptr;
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE null_device =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_device;
    startup.hStdOutput = output != nullptr ? output : null_device;
    startup.hStdError = null_device;
    // A writable copy, since CreateProcessW may modify the command line it is given.
    std::wstring command_line = GetCommandLineW();
    PROCESS_INFORMATION process{};
    SetEnvironmentVariableW(variable, value);
    const BOOL started = CreateProcessW(program, command_line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // Saved at once, as the cleanup calls below may overwrite it.
    const DWORD error = GetLastError();
    SetEnvironmentVariableW(variable, nullptr);
    CloseHandle(null_device);
    if (started == 0) {
        SetLastError(error);
        return nullptr;
    }
    CloseHandle(process.hThread);
    // The caller owns this handle and must close it.
    return process.hProcess;
}

std::wstring SelfOrder(const wchar_t *variable) {
    wchar_t text[160];
    const DWORD length = GetEnvironmentVariableW(variable, text, 160);
    // A value of 160 characters or more does not fit and reads as empty, like an unset one.
    return length > 0 && length < 160 ? std::wstring(text, length) : std::wstring();
}

unsigned long long HandleNumber(HANDLE handle) {
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle));
}

HANDLE NumberedHandle(unsigned long long number) {
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(number));
}
