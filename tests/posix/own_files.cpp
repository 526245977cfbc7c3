#include "own_files.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string TempDirectory() {
    const char *dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

TempFile::TempFile() {
    std::string name = TempDirectory() + "/searchbed_test_XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        path = name;
    }
}

TempFile::~TempFile() {
    if (fd >= 0) {
        close(fd);
        unlink(path.c_str());
    }
}

std::string TempFile::Contents() const {
    std::string contents;
    char chunk[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, chunk, sizeof chunk, at);
        if (n <= 0) {
            break;
        }
        contents.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
    return contents;
}

TempDir::TempDir() {
    std::string name = TempDirectory() + "/searchbed_test_XXXXXX";
    if (mkdtemp(name.data()) != nullptr) {
        path = name;
    }
}

TempDir::~TempDir() {
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

int OpenScratchFile() {
    std::string name = TempDirectory() + "/searchbed_scratch_XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        unlink(name.c_str());
    }
    return fd;
}

FullDevice::FullDevice() {
    if (geteuid() != 0) {
        why_not = "making a device node needs root";
        return;
    }
    const TempDir dir;
    if (dir.path.empty()) {
        why_not = std::string("no directory could be made in ") + TempDirectory();
        return;
    }
    const std::string node = dir.path + "/full";
    if (mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
        why_not = std::string("mknod is not allowed here: ") + strerror(errno);
        return;
    }
    fd = open(node.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        why_not =
            "the device node made in " + TempDirectory() + " cannot be opened: " + strerror(errno);
        return;
    }
    // Character device 1, 7 is the full device on Linux; anything else would let the test pass
    // without a single failed write.
    if (write(fd, "x", 1) != -1 || errno != ENOSPC) {
        why_not = "the device node made as character device 1, 7 is not always full";
        close(fd);
        fd = -1;
    }
}

FullDevice::~FullDevice() {
    if (fd >= 0) {
        close(fd);
    }
}
