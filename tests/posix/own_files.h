#ifndef TESTS_POSIX_OWN_FILES_H
#define TESTS_POSIX_OWN_FILES_H

// Files the tests make for themselves in the temporary directory ($TMPDIR, else /tmp), so that a
// test opens no path of the system: a file to read back, a directory, a file that stands for
// nothing to read or for output thrown away, and a device that is always full.

#include <string>

// The temporary directory: $TMPDIR, or /tmp where it is unset or empty.
std::string TempDirectory();

// A file in the temporary directory, open for reading and writing, removed when it goes.
struct TempFile {
    TempFile();
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    std::string Contents() const;
    std::string path;
    int fd = -1;
};

// A fresh directory in the temporary directory, removed with all it holds when it goes; path is
// empty when it could not be made.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::string path;
};

// An empty file of the temporary directory, open for reading and writing (close on exec), whose
// name is removed at once: it reads as empty input, and what is written to it is thrown away with
// the last descriptor. -1 if it could not be made.
int OpenScratchFile();

// A device that is always full, as the system's /dev/full (every write fails with ENOSPC), but a
// node of the test's own: made (character device 1, 7) in a fresh directory of its own, opened
// for writing (close on exec) and removed again, so that only the descriptor is left. Making a
// device node needs root, and a file system that lets device nodes be opened: where that fails,
// fd is -1 and why_not says why, for the test to skip with. A node that does not refuse a write
// with ENOSPC is not taken either.
struct FullDevice {
    FullDevice();
    ~FullDevice();
    FullDevice(const FullDevice &) = delete;
    FullDevice &operator=(const FullDevice &) = delete;
    int fd = -1;
    std::string why_not;
};

#endif
