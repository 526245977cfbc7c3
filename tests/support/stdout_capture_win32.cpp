// StdoutCapture on Windows: _dup2 of a temporary file onto descriptor 1. The C runtime sets the
// standard output handle to the new file as well, so WriteFile on GetStdHandle lands there too.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include "stdout_capture.h"

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    char directory[MAX_PATH + 1];
    char path[MAX_PATH + 1];
    if (GetTempPathA(sizeof directory, directory) != 0 &&
        GetTempFileNameA(directory, "out", 0, path) != 0) {
        // Deleted when its last descriptor closes.
        file_ = _open(path, _O_RDWR | _O_BINARY | _O_TRUNC | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
    }
    if (file_ < 0) {
        // A capture that silently caught nothing would pass every test that expects no output.
        throw std::runtime_error("cannot create the file that captures standard output");
    }
    saved_ = _dup(1);
    _dup2(file_, 1);
    // Descriptor 1 in text mode, as in any console program, so that a write through the C
    // runtime would show its LF to CR LF translation in the capture.
    _setmode(1, _O_TEXT);
}

StdoutCapture::~StdoutCapture() {
    if (file_ >= 0) {
        Finish();
    }
}

std::string StdoutCapture::Finish() {
    std::string bytes;
    if (file_ < 0) {
        return bytes;
    }
    std::fflush(stdout);
    _dup2(saved_, 1);
    _close(saved_);
    _lseek(file_, 0, SEEK_SET);
    char chunk[4096];
    int n;
    while ((n = _read(file_, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    _close(file_);
    file_ = -1;
    saved_ = -1;
    return bytes;
}
