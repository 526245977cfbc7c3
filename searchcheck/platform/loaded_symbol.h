#ifndef SEARCHCHECK_LOADED_SYMBOL_H
#define SEARCHCHECK_LOADED_SYMBOL_H

// A function taken from a shared library by name: the platform's loader behind one call.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/code_size.h"

struct LoadedSymbol {
    void (*function)() = nullptr;
    std::string error;  // when function is null: one line saying why
    // The function's size, or a bound of it, when the library's tables give one.
    std::optional<CodeSize> code_size;
    std::string loaded_from;  // the file the loader found, when it says
};

// Loads library (a path, or a name the loader searches for) and finds symbol in it. The library
// stays loaded for the life of the process.
LoadedSymbol LoadSymbol(const std::string &library, const std::string &symbol);

#endif
