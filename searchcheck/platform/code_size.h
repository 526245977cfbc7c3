#ifndef SEARCHCHECK_CODE_SIZE_H
#define SEARCHCHECK_CODE_SIZE_H

// The size of the routine's code, as far as the library's own tables tell it.

#include <cstddef>

struct CodeSize {
    std::size_t bytes = 0;
    // A bound, not the size: the routine ends there or before (the next known function's start).
    bool at_most = false;
    const char *from = "";  // the table it comes from, in the report's words
};

#endif
