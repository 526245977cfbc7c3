#ifndef SEARCHCHECK_JSON_TARGET_H
#define SEARCHCHECK_JSON_TARGET_H

// The file of --json. Only a regular file is ever written: the target's symbolic links are
// followed to the file they name; a target that exists and is not a regular file (a device, a
// FIFO, a socket, a directory) is refused, and so is a directory where no file can be made. The
// text goes to a fresh file of mkstemp's in the target's directory, which is renamed over the
// target: a reader sees the old file or the whole new one, two runs on one target each write a
// whole file (the last rename wins), and no file of the user's is removed or overwritten on the
// way.

#include <string>

struct JsonTarget {
    std::string given;  // as named on the command line, for messages
    std::string file;   // the file written: given, its symbolic links followed
};

// Checks that the target can be written, before any work; on refusal returns false and says why
// in *error ("cannot write PATH: ...").
bool PrepareJsonTarget(const std::string &given, JsonTarget *target, std::string *error);

// Writes text to the target as described above; on failure returns false, leaves the target as
// it was, and says why in *error.
bool WriteJsonTarget(const JsonTarget &target, const std::string &text, std::string *error);

// The directory that holds the target's file ("." for a bare name), where files written beside
// the JSON file go.
std::string JsonTargetDirectory(const JsonTarget &target);

#endif
