# Packages of what `cmake --install` installs, made by CPack in the build directory:
#
#   cpack -G DEB    (Linux legs) three Debian packages, the usual split of a library:
#                     libsearchlib1       lib/libsearchlib.so.1.0 and its soname link (component
#                                         runtime)
#                     libsearchlib-dev    the headers, libsearchlib.a, the libsearchlib.so link,
#                                         the CMake and pkg-config files, searchlib(3)
#                                         (component development)
#                     searchcheck         bin/searchcheck and searchcheck(1) (component
#                                         searchcheck)
#                   their dependencies computed by dpkg-shlibdeps, each with its copyright and
#                   changelog in /usr/share/doc/<package>
#   cpack -G ZIP    (Windows legs) one zip of the whole installation: bin/searchcheck.exe beside
#                   bin/searchlib.dll, so that it finds the DLL, the development files and the
#                   manual pages
#
# The split is Debian's: a program linked against libsearchlib.so.1 needs the runtime package
# alone, and a new major version installs beside the old one. searchcheck links the library's
# routines in (it times them as peers) and needs neither; it recommends the runtime package,
# whose routines its walk-through checks.
# Included by the top CMakeLists.txt, after every install rule.

include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME searchbed)
set(CPACK_PACKAGE_VENDOR searchbed)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(SEARCHBED_PACKAGE_CONTACT "searchbed maintainers <maintainers@searchbed.invalid>"
    CACHE STRING "The packages' maintainer (Debian's Maintainer field)")
set(CPACK_PACKAGE_CONTACT "${SEARCHBED_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development searchcheck)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(CPACK_SYSTEM_NAME windows-x86_64)
    else()
        set(CPACK_SYSTEM_NAME windows-i686)
    endif()
    # The zip's name and its top directory (include(CPack) leaves the source package's name in
    # CPACK_PACKAGE_FILE_NAME).
    set(SEARCHBED_ZIP_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
    set(CPACK_PACKAGE_FILE_NAME ${SEARCHBED_ZIP_NAME})
    include(CPack)
    return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture of the build, not of the machine that packs it (the i386 leg on x86-64).
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()

set(SEARCHLIB_RUNTIME_PACKAGE libsearchlib${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${SEARCHLIB_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "substring searches for x86 with SSE2 (shared library)
searchlib's routines find the first occurrence of a pattern in a text: InstrQV,
a two-byte-pair search 16 bytes per step; MemRarePair, a memmem that tests the
needle's two rarest bytes over blocks of 16, 32 or 64 starts by the widest
vector kernel the processor runs; a Boyer-Moore, a Quick Search and reference
searches. Each routine's contract states the bytes it may read past its texts.
.
This package holds the shared library.")
# The shlibs file that dpkg-shlibdeps reads in packages built against this one (only a package
# with a shared library gets one), and the ldconfig trigger Debian asks of such a package
# (CPack also runs ldconfig from its postinst and postrm).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libsearchlib-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "substring searches for x86 with SSE2 (development files)
searchlib's routines find the first occurrence of a pattern in a text; each
routine's contract states the bytes it may read past its texts.
.
This package holds the header searchlib.h, the static library, the CMake
package (find_package(searchlib)), the pkg-config files searchlib and
searchlib-static, and the manual page searchlib(3) with every routine's
contract.")

set(CPACK_DEBIAN_SEARCHCHECK_PACKAGE_NAME searchcheck)
set(CPACK_DEBIAN_SEARCHCHECK_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_SEARCHCHECK_PACKAGE_RECOMMENDS
    "${SEARCHLIB_RUNTIME_PACKAGE} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_SEARCHCHECK_DESCRIPTION "check and time a substring search of your own
searchcheck loads a substring search (memmem-, strstr- or InstrQV-like) from a
shared library and tells whether it finds what a plain search finds, which
memory it reads beyond its texts (guard pages and hardware watchpoints), what
it breaks of its caller's state (registers, flags, stack, vector state), and
how fast it is next to InstrQV, strstr, memmem and std::string_view::find.
Every call runs in a child process, so a crash or an endless loop becomes a
reported failure with its input.")

# Each package's /usr/share/doc/<package>: the copyright file and the changelog that Debian
# requires of every package; and lintian's overrides, with the reason of each, for the two
# packages that have any (packaging/debian/<package>.lintian-overrides). Installed only for the
# packages (EXCLUDE_FROM_ALL: a component's own installation, as CPack makes it), not by a plain
# `cmake --install`.
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
               ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(SEARCHBED_GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${SEARCHBED_GZIP_PROGRAM} -9 -n -k -f
                           ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
                   VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
foreach(component runtime development searchcheck)
    string(TOUPPER ${component} upper)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
                  ${CMAKE_BINARY_DIR}/packaging/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
            COMPONENT ${component} EXCLUDE_FROM_ALL)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    set(overrides ${PROJECT_SOURCE_DIR}/packaging/debian/${package}.lintian-overrides)
    if(EXISTS ${overrides})
        install(FILES ${overrides} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
                RENAME ${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
    endif()
endforeach()

include(CPack)
