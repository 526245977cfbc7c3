#ifndef SEARCHCHECK_SYMBOL_KIND_H
#define SEARCHCHECK_SYMBOL_KIND_H

// Whether a loaded symbol is code, from the library's own tables: a symbol that names data is
// refused before any call, since calling it only crashes.

#include <string>

// Empty when the symbol at address (found under the name symbol) is a function; else one line
// saying what it is instead: "NAME is not a function (it lies in a data section)".
std::string NotAFunction(const std::string &symbol, const void *address);

#endif
