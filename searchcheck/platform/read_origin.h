#ifndef SEARCHCHECK_READ_ORIGIN_H
#define SEARCHCHECK_READ_ORIGIN_H

// Names the code at an instruction address, for a read beyond the bounds: the routine under test
// itself (with the offset into it), a function of a library ("strlen in libc.so.6"), or a library
// and the offset into it.

#include <cstdint>
#include <string>

#include "call/subject.h"

// address: an address inside the instruction that made the read, in the checker's process (the
// child that made the read has the same libraries at the same addresses). Empty when nothing is
// mapped there.
std::string ReadOrigin(const Subject &subject, uintptr_t address);

#endif
