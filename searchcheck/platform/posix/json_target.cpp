// PrepareJsonTarget and WriteJsonTarget with POSIX calls: lstat and readlink to follow links,
// mkstemp in the target's directory, rename over the target.
#include "platform/json_target.h"

#include "platform/report_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Links followed at most, as the kernel's own limit on a path's links.
constexpr int kMostLinks = 40;

std::string DirectoryOf(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Reason(int error) {
    return std::strerror(error);
}

// What a file of this mode is, for the refusal.
const char *KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// Follows path's links (a dangling one too: the file it names is made). False on a loop.
bool FollowLinks(std::string path, std::string *file) {
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *file = path;
            return true;
        }
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        const ssize_t got = readlink(path.c_str(), target.data(), target.size() - 1);
        if (got < 0) {
            *file = path;
            return true;
        }
        const std::string named(target.data(), static_cast<std::size_t>(got));
        path = named[0] == '/' ? named : DirectoryOf(path) + "/" + named;
    }
    return false;
}

// A fresh file of mkstemp's in directory; its descriptor, or -1 with errno set.
int MakeTemporary(const std::string &directory, std::string *name) {
    std::string pattern = directory + "/.searchcheck-json-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    *name = buffer.data();
    return fd;
}

// The permissions the file gets: those of the file it replaces, else what a new file gets
// under the process's umask.
mode_t ModeFor(const std::string &file) {
    struct stat st {};
    if (stat(file.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool PrepareJsonTarget(const std::string &given, JsonTarget *target, std::string *error) {
    target->given = given;
    const std::string refused = "cannot write " + given + ": ";
    if (!FollowLinks(given, &target->file)) {
        *error = refused + "too many symbolic links";
        return false;
    }
    struct stat st {};
    if (stat(target->file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = refused + KindOf(st.st_mode) + ", not a regular file";
        return false;
    }
    const std::string directory = DirectoryOf(target->file);
    std::string probe;
    const int fd = MakeTemporary(directory, &probe);
    if (fd < 0) {
        *error = refused + "no file can be made in " + directory + " (" + Reason(errno) + ")";
        return false;
    }
    close(fd);
    unlink(probe.c_str());  // the probe is this run's own file
    return true;
}

bool WriteJsonTarget(const JsonTarget &target, const std::string &text, std::string *error) {
    const std::string refused = "cannot write " + target.given + ": ";
    struct stat st {};
    if (stat(target.file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = refused + KindOf(st.st_mode) + ", not a regular file";
        return false;
    }
    std::string temporary;
    const int fd = MakeTemporary(DirectoryOf(target.file), &temporary);
    if (fd < 0) {
        *error = refused + Reason(errno);
        return false;
    }
    int write_error = 0;
    bool written = WriteWhole(fd, text, &write_error);
    if (written && fchmod(fd, ModeFor(target.file)) != 0) {
        written = false;
        write_error = errno;
    }
    if (close(fd) != 0 && written) {
        written = false;
        write_error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());  // this run's own file
        *error = refused + Reason(write_error);
        return false;
    }
    if (rename(temporary.c_str(), target.file.c_str()) != 0) {
        *error = refused + Reason(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string JsonTargetDirectory(const JsonTarget &target) {
    return DirectoryOf(target.file);
}
