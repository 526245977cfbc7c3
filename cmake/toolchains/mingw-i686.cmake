# Windows i686 console programs from Linux: MinGW-w64 GCC, POSIX-threads variant (Debian:
# g++-mingw-w64-i686; GoogleTest needs std::mutex, which the win32-threads variant lacks).
# The executables run under Wine (Debian: wine, wine32 with the i386 architecture added).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(SEARCHBED_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${SEARCHBED_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SEARCHBED_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SEARCHBED_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${SEARCHBED_MINGW_PREFIX}-objdump)
set(CMAKE_NM ${SEARCHBED_MINGW_PREFIX}-nm)

set(CMAKE_FIND_ROOT_PATH /usr/${SEARCHBED_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in statically, the runtime and the threads library too, so that an .exe runs
# under Wine (or on a bare Windows) without hunting for libgcc, libstdc++ or libwinpthread DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and test discovery run the executables through Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../../tools/wine_run.sh ${CMAKE_BINARY_DIR}/wineprefix)

# The pointer width the tests hold the build to.
set(SEARCHBED_TARGET_POINTER_BYTES 4)
