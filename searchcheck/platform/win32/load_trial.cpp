// LoadInChildFirst on Windows: searchcheck.exe started again in the trial-load mode
// (self_process.h), its standard output a temporary file of its own, deleted when the last handle
// to it closes, so that what it wrote is seen by the file's size however much it was, and the
// write end of a pipe for its verdict. The child reaches LoadInChildFirst through the checker's
// setup, loads the DLL as the checker would (LoadSymbol), sends its verdict and ends at once
// (TerminateProcess: no DLL's detach code runs). A DLL whose initialisation ends the process
// (ExitProcess, exit) ends the child before any verdict, so its status cannot pass for a load. A
// fault in the initialisation ends the child with the exception's code, from a vectored handler,
// before the loader's own handler could turn it into a failed load. The workers, which go
// through the same setup, skip the trial: the checker has made it.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "platform/load_trial.h"
#include "platform/load_trial_verdict.h"
#include "platform/loaded_symbol.h"
#include "platform/win32/exception_signal.h"
#include "platform/win32/self_process.h"

namespace {

LONG CALLBACK EndOnFault(EXCEPTION_POINTERS *pointers) {
    const DWORD code = pointers->ExceptionRecord->ExceptionCode;
    if (SignalOfException(code) != 0) {
        TerminateProcess(GetCurrentProcess(), code);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void TryInChild(const std::string &library, const std::string &symbol, HANDLE result) {
    AddVectoredExceptionHandler(1, EndOnFault);
    const LoadedSymbol loaded = LoadSymbol(library, symbol);
    std::fflush(nullptr);  // what the initialisation left in the C library's buffers
    const std::string verdict = TrialVerdict(loaded);
    DWORD put = 0;
    const BOOL sent =
        WriteFile(result, verdict.data(), static_cast<DWORD>(verdict.size()), &put, nullptr);
    TerminateProcess(GetCurrentProcess(), sent != 0 ? 0 : 1);
    ExitProcess(1);  // not reached: TerminateProcess of the process itself does not return
}

// A new temporary file that the child inherits, deleted when its last handle closes.
HANDLE TemporaryOutput() {
    wchar_t directory[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 16];
    const DWORD length = GetTempPathW(MAX_PATH + 1, directory);
    if (length == 0 || length > MAX_PATH || GetTempFileNameW(directory, L"sck", 0, name) == 0) {
        return INVALID_HANDLE_VALUE;
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
    }
    return file;
}

std::string ReadAll(HANDLE pipe) {
    std::string text;
    char chunk[512];
    DWORD got = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) != 0 && got > 0) {
        text.append(chunk, got);
    }
    return text;
}

}  // namespace

std::string LoadInChildFirst(const std::string &library, const std::string &symbol) {
    if (const std::wstring order = SelfOrder(kLoadTrialVariable); !order.empty()) {
        TryInChild(library, symbol, NumberedHandle(std::wcstoull(order.c_str(), nullptr, 10)));
    }
    if (!SelfOrder(kWorkerVariable).empty()) {
        return {};
    }
    const auto cannot = [&library](const char *what) {
        return "cannot load " + library + " in a child process (" + what + " failed, error " +
               std::to_string(GetLastError()) + ")";
    };
    HANDLE output = TemporaryOutput();
    if (output == INVALID_HANDLE_VALUE) {
        return cannot("creating a temporary file");
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    // The buffer holds any verdict whole, so that the child never waits for the checker to read.
    if (CreatePipe(&read_end, &write_end, &inherited, 1 << 16) == 0) {
        std::string why = cannot("CreatePipe");
        CloseHandle(output);
        return why;
    }
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    wchar_t order[32];
    std::swprintf(order, 32, L"%llu", HandleNumber(write_end));
    std::fflush(stdout);
    std::fflush(stderr);
    HANDLE child = StartSelf(kLoadTrialVariable, order, output);
    std::string why = child == nullptr ? cannot("CreateProcessW") : "";
    CloseHandle(write_end);
    TrialEnd end;
    if (child != nullptr) {
        end.timed_out = WaitForSingleObject(child, kLoadTrialTimeoutMilliseconds) != WAIT_OBJECT_0;
        if (end.timed_out) {
            TerminateProcess(child, 0xC000013Au);  // STATUS_CONTROL_C_EXIT, as a worker's
            WaitForSingleObject(child, INFINITE);
        }
        DWORD exit_code = 0;
        GetExitCodeProcess(child, &exit_code);
        CloseHandle(child);
        end.verdict = ReadAll(read_end);
        end.signal = SignalOfExit(exit_code);
        end.status = static_cast<int>(exit_code);
        LARGE_INTEGER size{};
        if (GetFileSizeEx(output, &size) != 0) {
            end.written = static_cast<std::size_t>(size.QuadPart);
        }
        why = TrialRefusal(library, end);
    }
    CloseHandle(read_end);
    CloseHandle(output);
    return why;
}
