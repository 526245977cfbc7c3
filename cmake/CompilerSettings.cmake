# Compiler flags shared by every target of the tree.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "searchbed builds with GCC or Clang (the routines use their x86 intrinsics)")
endif()

set(SEARCHBED_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wcast-align)
if(SEARCHBED_WERROR)
    list(APPEND SEARCHBED_WARNINGS -Werror)
endif()
add_compile_options(${SEARCHBED_WARNINGS})

# The routines need SSE2. 64-bit x86 always has it; a 32-bit x86 target (gcc -m32, mingw i686)
# does not assume it, and its ABI only promises 4-byte stack alignment, so the 16-byte vector
# spills that SSE2 code makes need the stack realigned in every function that has them.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(SEARCHBED_32BIT_X86 ON)
    add_compile_options(-msse2 -mstackrealign)
else()
    set(SEARCHBED_32BIT_X86 OFF)
endif()

# Each routine of the library is one function in a section of its own, so that its code size is
# the size of that one symbol: no cold part split off into another section.
set(SEARCHBED_ROUTINE_FLAGS -ffunction-sections)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND SEARCHBED_ROUTINE_FLAGS -fno-reorder-blocks-and-partition)
endif()
