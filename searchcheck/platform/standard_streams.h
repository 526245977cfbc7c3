#ifndef SEARCHCHECK_STANDARD_STREAMS_H
#define SEARCHCHECK_STANDARD_STREAMS_H

// The platform's side of standard output and error: whether standard error is a terminal and how
// wide it is, for the progress line; and the guard against a closed stream (see report_output.h).

#include <cstddef>

bool StandardErrorIsTerminal();
// The terminal's width in columns, or 0 when it cannot be known.
std::size_t StandardErrorColumns();

#endif
