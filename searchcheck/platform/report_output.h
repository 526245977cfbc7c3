#ifndef SEARCHCHECK_REPORT_OUTPUT_H
#define SEARCHCHECK_REPORT_OUTPUT_H

// Checked writes of the report: a report lost to a full device, a closed standard output or a
// broken pipe is said to be lost, never taken for written.

#include <string>

// Makes a write to a broken pipe fail with EPIPE instead of ending the process by SIGPIPE, so
// that the loss is reported like any other; keeps a closed standard output or error closed to
// writes. Call once, first.
void ReportWriteErrorsAsErrors();

// Writes text whole to the descriptor fd, again after a short write; false with the error in
// *error when some of it could not be written.
bool WriteWhole(int fd, const std::string &text, int *error);

// Writes text whole to standard output (descriptor 1, past the C library's buffer); false, with
// why in *error, when any of it could not be written.
bool WriteStandardOutput(const std::string &text, std::string *error);

// One line "searchcheck: LINE" on standard error; nothing when standard error is gone too.
void SayOnStandardError(const std::string &line);

#endif
