# The consumer tests of tests/consumer/CMakeLists.txt, one STEP per run:
#
#   install    cmake --install BUILD_DIR into PREFIX (emptied first); checks that the package's
#              files are there and that nothing else is
#   cmake      configures cmake_project/ against PREFIX with find_package, builds it, runs it
#   pkgconfig  compiles the same programs with `pkg-config --cflags --libs`, runs them
#
# LINK (shared or static) picks searchlib::searchlib or searchlib::searchlib_static, searchlib.pc
# or searchlib-static.pc. The consumers are built with the compiler, flags and toolchain file of
# the build under test (C_COMPILER, C_FLAGS, EXE_LINKER_FLAGS, TOOLCHAIN_FILE) and run under its
# EMULATOR (words separated by "|"). Each program must exit with 0, and a shared one must load
# the package's library, a static one must not.
#
# The other variables (see tests/consumer/CMakeLists.txt): PREFIX, WORK_DIR, BUILD_DIR,
# BUILD_CONFIG, VERSION, PROJECT_DIR, SOURCES_DIR, SYSTEM, INCLUDEDIR, LIBDIR, BINDIR,
# MANDIR, MAN_SUFFIX (.gz where the pages are installed compressed), SHARED_FILE,
# SHARED_LINKER_FILE, LOADED_NAME (the soname, or the DLL's name), STATIC_FILE, GENERATOR,
# MAKE_PROGRAM, FIND_ROOT_PATH, OBJDUMP, PKG_CONFIG.

string(REPLACE "|" ";" emulator "${EMULATOR}")
if(emulator AND NOT DEFINED ENV{WINEDEBUG})
    set(ENV{WINEDEBUG} -all)  # Wine's own diagnostics would land in the programs' output
endif()
if(SYSTEM STREQUAL "Windows")
    set(exe_suffix .exe)
    set(shared_dir "${PREFIX}/${BINDIR}")
else()
    set(exe_suffix "")
    set(shared_dir "${PREFIX}/${LIBDIR}")
endif()
set(programs routines_from_package version_from_package)

function(run_or_fail what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${what} failed ('${status}'):\n${ARGN}\n${output}")
    endif()
    message(STATUS "${what}: ok")
    set(run_output "${output}" PARENT_SCOPE)
endfunction()

# Runs the program. For routines_from_package, which calls the routines (version_from_package
# reads a header only), then checks from its headers (objdump -p: an ELF NEEDED entry, a PE
# import) that it loads the shared library when LINK is shared, and does not when it is static.
function(run_program program)
    run_or_fail("${program}" ${emulator} "${program}")
    string(STRIP "${run_output}" shown)
    if(shown)
        message(STATUS "  ${shown}")
    endif()
    if(NOT program MATCHES "routines_from_package")
        return()
    endif()
    execute_process(COMMAND "${OBJDUMP}" -p "${program}" OUTPUT_VARIABLE headers
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${program} failed")
    endif()
    string(REGEX MATCH "(NEEDED +|DLL Name: )${loaded_name}\n" loads "${headers}")
    if(LINK STREQUAL "shared" AND NOT loads)
        message(FATAL_ERROR "${program} does not load ${loaded_name}")
    elseif(LINK STREQUAL "static" AND loads)
        message(FATAL_ERROR "${program} loads ${loaded_name}, but links the static library")
    endif()
endfunction()

if(STEP STREQUAL "install")
    file(REMOVE_RECURSE "${PREFIX}")
    run_or_fail("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                --config "${BUILD_CONFIG}")
    set(expected
        "${INCLUDEDIR}/searchlib.h"
        "${INCLUDEDIR}/searchlib_version.h"
        "${LIBDIR}/${STATIC_FILE}"
        "${LIBDIR}/${SHARED_LINKER_FILE}"
        "${LIBDIR}/cmake/searchlib/searchlibConfig.cmake"
        "${LIBDIR}/cmake/searchlib/searchlibConfigVersion.cmake"
        "${LIBDIR}/pkgconfig/searchlib.pc"
        "${LIBDIR}/pkgconfig/searchlib-static.pc"
        "${BINDIR}/searchcheck${exe_suffix}"
        "${MANDIR}/man1/searchcheck.1${MAN_SUFFIX}"
        "${MANDIR}/man3/searchlib.3${MAN_SUFFIX}")
    foreach(file IN ITEMS "${SHARED_FILE}" "${LOADED_NAME}")
        file(RELATIVE_PATH shared_file "${PREFIX}" "${shared_dir}/${file}")
        list(APPEND expected "${shared_file}")
    endforeach()
    list(REMOVE_DUPLICATES expected)
    file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
    set(failures "")
    foreach(file IN LISTS expected)
        if(NOT EXISTS "${PREFIX}/${file}")
            string(APPEND failures "not installed: ${file}\n")
        endif()
    endforeach()
    foreach(file IN LISTS installed)
        list(FIND expected "${file}" known)
        # Besides: the imported targets of each build type.
        if(known EQUAL -1 AND
           NOT file MATCHES "^${LIBDIR}/cmake/searchlib/searchlibConfig-[a-z]+\\.cmake$")
            string(APPEND failures "installed, but not part of the package: ${file}\n")
        endif()
    endforeach()
    if(failures)
        message(FATAL_ERROR "${failures}")
    endif()
    message(STATUS "installed into ${PREFIX}: ${installed}")
    return()
endif()

string(REPLACE "." "\\." loaded_name "${LOADED_NAME}")
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS}")
separate_arguments(link_flags UNIX_COMMAND "${EXE_LINKER_FLAGS}")
set(work "${WORK_DIR}/${STEP}_${LINK}")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

if(STEP STREQUAL "cmake")
    set(configure "${CMAKE_COMMAND}" -S "${PROJECT_DIR}" -B "${work}" -G "${GENERATOR}"
                  "-DCMAKE_BUILD_TYPE=${BUILD_CONFIG}" "-DCMAKE_C_COMPILER=${C_COMPILER}"
                  "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}"
                  "-DSEARCHLIB_LINK=${LINK}" "-DSEARCHLIB_EXPECTED_VERSION=${VERSION}"
                  "-DSEARCHLIB_TESTS_DIR=${SOURCES_DIR}")
    if(MAKE_PROGRAM)
        list(APPEND configure "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
    endif()
    if(TOOLCHAIN_FILE)
        list(APPEND configure "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
    endif()
    if(FIND_ROOT_PATH)
        # A cross toolchain confines package searches to its root: the package is named directly.
        list(APPEND configure "-Dsearchlib_DIR=${PREFIX}/${LIBDIR}/cmake/searchlib")
    else()
        list(APPEND configure "-DCMAKE_PREFIX_PATH=${PREFIX}")
    endif()
    run_or_fail("configure ${PROJECT_DIR}" ${configure})
    run_or_fail("build ${work}" "${CMAKE_COMMAND}" --build "${work}")
    foreach(program IN LISTS programs)
        run_program("${work}/${program}${exe_suffix}")
    endforeach()
elseif(STEP STREQUAL "pkgconfig")
    if(NOT PKG_CONFIG)
        message(FATAL_ERROR "pkg-config not found (Debian: apt-get install pkgconf)")
    endif()
    if(LINK STREQUAL "shared")
        set(module searchlib)
        if(SYSTEM STREQUAL "Windows")
            # -static would make the linker take libsearchlib.a for -lsearchlib: a DLL's user
            # links the import library.
            list(REMOVE_ITEM link_flags -static)
            set(ENV{WINEPATH} "Z:${shared_dir}")
        else()
            set(ENV{LD_LIBRARY_PATH} "${shared_dir}")
        endif()
    else()
        set(module searchlib-static)
    endif()
    # Only the package's own .pc files: no host ones (which a cross build must not see).
    set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig")
    unset(ENV{PKG_CONFIG_PATH})
    unset(ENV{PKG_CONFIG_SYSROOT_DIR})
    run_or_fail("pkg-config --modversion ${module}" "${PKG_CONFIG}" --modversion ${module})
    string(STRIP "${run_output}" pc_version)
    if(NOT pc_version STREQUAL VERSION)
        message(FATAL_ERROR "${module}.pc states version '${pc_version}', the build ${VERSION}")
    endif()
    run_or_fail("pkg-config --cflags --libs ${module}" "${PKG_CONFIG}" --cflags --libs ${module})
    separate_arguments(pc_flags UNIX_COMMAND "${run_output}")
    message(STATUS "  ${run_output}")
    string(REPLACE "." ";" version_parts "${pc_version}")
    list(GET version_parts 0 major)
    list(GET version_parts 1 minor)
    set(routines_from_package_source "${SOURCES_DIR}/c_link/link_from_c.c")
    set(routines_from_package_flags "")
    set(version_from_package_source "${SOURCES_DIR}/consumer/version_check.c")
    set(version_from_package_flags "-DSEARCHLIB_EXPECTED_VERSION=\"${pc_version}\""
        -DSEARCHLIB_EXPECTED_MAJOR=${major} -DSEARCHLIB_EXPECTED_MINOR=${minor})
    foreach(program IN LISTS programs)
        set(output "${work}/${program}${exe_suffix}")
        run_or_fail("cc ${program}" "${C_COMPILER}" ${c_flags} -std=c11 -Wall -Wextra -Wpedantic
                    -Werror ${${program}_flags} "${${program}_source}" -o "${output}" ${pc_flags}
                    ${link_flags})
        run_program("${output}")
    endforeach()
else()
    message(FATAL_ERROR "consume.cmake: STEP is '${STEP}', not install, cmake or pkgconfig")
endif()
