# Linux i386 on an x86-64 host: the host's GCC with -m32 (Debian: g++-multilib).
# The build adds -msse2 -mstackrealign itself for every 32-bit x86 target.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)

# 32-bit libraries are searched in the multilib directories, never the x86-64 ones.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(FIND_LIBRARY_USE_LIB64_PATHS OFF)

# The pointer width the tests hold the build to.
set(SEARCHBED_TARGET_POINTER_BYTES 4)
