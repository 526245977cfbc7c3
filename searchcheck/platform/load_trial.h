#ifndef SEARCHCHECK_LOAD_TRIAL_H
#define SEARCHCHECK_LOAD_TRIAL_H

// The library is loaded first in a child process, whose standard output goes to a file of its
// own: a library whose initialisation (its constructors) prints, ends the process, crashes or
// never ends is refused with that said, instead of being mixed into the report or taking the
// checker down. Only then does the checker load it itself.

#include <string>

// Empty when library loads in a child, symbol is a function in it, and loading wrote nothing to
// standard output; else one line saying why not.
std::string LoadInChildFirst(const std::string &library, const std::string &symbol);

#endif
