// PrepareJsonTarget and WriteJsonTarget on Windows: the text goes to a fresh file of
// GetTempFileNameW's in the target's directory, which MoveFileExW puts in the target's place.
// Windows' links to files are not followed: the target is written as named.
#include <windows.h>

#include <algorithm>

#include "platform/json_target.h"
#include "platform/win32/windows_text.h"

namespace {

std::string DirectoryOf(const std::string &path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string Reason(DWORD code) {
    return "error " + std::to_string(code);
}

// The target is a directory (or a device): not a regular file.
bool IsNoRegularFile(const std::string &file) {
    const DWORD attributes = GetFileAttributesW(Wide(file).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0;
}

// A fresh file in directory, its name in *name; false with GetLastError's code when none.
bool MakeTemporary(const std::string &directory, std::wstring *name) {
    wchar_t made[MAX_PATH + 16];
    if (GetTempFileNameW(Wide(directory).c_str(), L"sc", 0, made) == 0) {
        return false;
    }
    *name = made;
    return true;
}

}  // namespace

bool PrepareJsonTarget(const std::string &given, JsonTarget *target, std::string *error) {
    target->given = given;
    target->file = given;
    const std::string refused = "cannot write " + given + ": ";
    if (IsNoRegularFile(given)) {
        *error = refused + "a directory, not a regular file";
        return false;
    }
    const std::string directory = DirectoryOf(given);
    std::wstring probe;
    if (!MakeTemporary(directory, &probe)) {
        *error =
            refused + "no file can be made in " + directory + " (" + Reason(GetLastError()) + ")";
        return false;
    }
    DeleteFileW(probe.c_str());  // the probe is this run's own file
    return true;
}

bool WriteJsonTarget(const JsonTarget &target, const std::string &text, std::string *error) {
    const std::string refused = "cannot write " + target.given + ": ";
    if (IsNoRegularFile(target.file)) {
        *error = refused + "a directory, not a regular file";
        return false;
    }
    std::wstring temporary;
    if (!MakeTemporary(DirectoryOf(target.file), &temporary)) {
        *error = refused + Reason(GetLastError());
        return false;
    }
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = file != INVALID_HANDLE_VALUE;
    DWORD code = written ? 0 : GetLastError();
    std::size_t at = 0;
    while (written && at < text.size()) {
        DWORD put = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
        written = WriteFile(file, text.data() + at, chunk, &put, nullptr) != 0 && put > 0;
        code = written ? 0 : GetLastError();
        at += put;
    }
    if (file != INVALID_HANDLE_VALUE && CloseHandle(file) == 0 && written) {
        written = false;
        code = GetLastError();
    }
    if (!written ||
        MoveFileExW(temporary.c_str(), Wide(target.file).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
        code = written ? GetLastError() : code;
        DeleteFileW(temporary.c_str());  // this run's own file
        *error = refused + Reason(code);
        return false;
    }
    return true;
}

std::string JsonTargetDirectory(const JsonTarget &target) {
    return DirectoryOf(target.file);
}
