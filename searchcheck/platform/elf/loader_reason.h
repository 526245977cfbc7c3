#ifndef SEARCHCHECK_LOADER_REASON_H
#define SEARCHCHECK_LOADER_REASON_H

// The dynamic loader's refusal of a library in a user's words: the missing dependency or the
// undefined symbol by its name, a library of the other ELF class, a file that is no ELF file.

#include <string>

// One line for the loader's message why about library; empty when it is none of those cases.
std::string LoaderReason(const std::string &library, const std::string &why);

#endif
