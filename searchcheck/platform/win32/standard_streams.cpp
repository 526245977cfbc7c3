// The standard streams on Windows: a console handle and its screen buffer's width. A write to a
// closed pipe fails there without a signal; a standard stream with no handle is held by NUL opened
// read-only, where every write fails as it would have.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/report_output.h"
#include "platform/standard_streams.h"

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::size_t StandardErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) == 0) {
        return 0;
    }
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

void ReportWriteErrorsAsErrors() {
    for (int fd : {1, 2}) {
        if (_get_osfhandle(fd) == -1) {
            const int held = _open("NUL", _O_RDONLY);
            if (held >= 0 && held != fd) {
                _dup2(held, fd);
                _close(held);
            }
        }
    }
}
