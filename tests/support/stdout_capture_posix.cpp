// StdoutCapture on POSIX: dup2 of a temporary file onto descriptor 1.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "stdout_capture.h"

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    // In $TMPDIR where it is set, as every other file the tests make.
    std::string path = (std::filesystem::temp_directory_path() / "stdout_capture_XXXXXX").string();
    file_ = mkstemp(path.data());
    if (file_ < 0) {
        // A capture that silently caught nothing would pass every test that expects no output.
        throw std::runtime_error("cannot create the file that captures standard output");
    }
    unlink(path.c_str());  // gone with its last descriptor
    saved_ = dup(STDOUT_FILENO);
    dup2(file_, STDOUT_FILENO);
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
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    lseek(file_, 0, SEEK_SET);
    char chunk[4096];
    ssize_t n;
    while ((n = read(file_, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    close(file_);
    file_ = -1;
    saved_ = -1;
    return bytes;
}
