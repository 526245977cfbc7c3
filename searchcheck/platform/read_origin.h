#ifndef SEARCHCHECK_READ_ORIGIN_H
#define SEARCHCHECK_READ_ORIGIN_H

// Names the code at an instruction address, for a read beyond the bounds, from the loaded
// libraries: a function of a library ("strlen in libc.so.6"), or a library and the offset into it.
// (The read-reach phase names the routine under test itself first, from its code size.)

#include <cstdint>
#include <string>

// address: an address inside the instruction that made the read, in the checker's process (the
// child that made the read has the same libraries at the same addresses). Empty when nothing is
// mapped there.
std::string LibraryCodeAt(uintptr_t address);

#endif
