# searchcheck as installed, beside the library of cmake/SearchlibPackage.cmake:
#
#   bin/searchcheck (searchcheck.exe)     component searchcheck
#   share/man/man1/searchcheck.1          component searchcheck; the manual, man/searchcheck.1.in
#   share/man/man3/searchlib.3            component development; made from searchlib.h
#                                         (cmake/GenerateSearchlibManPage.cmake)
#
# On Linux the pages are installed compressed (searchcheck.1.gz), as man finds them and as a
# Debian package must hold them. searchcheck needs nothing of the build tree at run time: its
# peers (InstrQV, the C and C++ library's searches) are linked into it. A library named without
# a directory is looked for by the loader, and its RUNPATH is the installation's own lib/
# ($ORIGIN relative, so the prefix can be moved or unpacked anywhere): the installed
# `searchcheck libsearchlib.so.1 InstrQV ...` finds the library installed with it. On Windows
# the loader looks beside searchcheck.exe first, where searchlib.dll is installed.
# Included by the top CMakeLists.txt, after the searchcheck target.

include(GNUInstallDirs)

set(SEARCHBED_MAN_DIR ${CMAKE_BINARY_DIR}/man)
configure_file(${PROJECT_SOURCE_DIR}/man/searchcheck.1.in ${SEARCHBED_MAN_DIR}/searchcheck.1 @ONLY)
set(searchlib_header ${PROJECT_SOURCE_DIR}/searchlib/searchlib.h)
set(searchlib_page_generator ${PROJECT_SOURCE_DIR}/cmake/GenerateSearchlibManPage.cmake)
add_custom_command(
    OUTPUT ${SEARCHBED_MAN_DIR}/searchlib.3
    COMMAND ${CMAKE_COMMAND} -DHEADER=${searchlib_header}
            -DTEMPLATE=${PROJECT_SOURCE_DIR}/man/searchlib.3.in
            -DOUTPUT=${SEARCHBED_MAN_DIR}/searchlib.3 -DVERSION=${PROJECT_VERSION}
            -P ${searchlib_page_generator}
    DEPENDS ${searchlib_header} ${PROJECT_SOURCE_DIR}/man/searchlib.3.in
            ${searchlib_page_generator}
    COMMENT "Making searchlib(3) from searchlib.h"
    VERBATIM)

# The pages as installed: name, section, component.
set(SEARCHBED_MAN_PAGES "searchcheck|1|searchcheck" "searchlib|3|development")
if(WIN32)
    set(SEARCHBED_MAN_SUFFIX "")
else()
    set(SEARCHBED_MAN_SUFFIX .gz)
    find_program(SEARCHBED_GZIP_PROGRAM gzip REQUIRED)
    mark_as_advanced(SEARCHBED_GZIP_PROGRAM)
endif()
set(installed_pages "")
foreach(page IN LISTS SEARCHBED_MAN_PAGES)
    string(REPLACE "|" ";" page "${page}")
    list(GET page 0 name)
    list(GET page 1 section)
    list(GET page 2 component)
    set(source ${SEARCHBED_MAN_DIR}/${name}.${section})
    set(installed ${source}${SEARCHBED_MAN_SUFFIX})
    if(SEARCHBED_MAN_SUFFIX)
        # -n: no name or time stamp in the file, so that a build makes the same bytes again;
        # -k keeps the page itself, which the tests render.
        add_custom_command(OUTPUT ${installed}
                           COMMAND ${SEARCHBED_GZIP_PROGRAM} -9 -n -k -f ${source}
                           DEPENDS ${source}
                           VERBATIM)
    endif()
    list(APPEND installed_pages ${installed})
    install(FILES ${installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
            COMPONENT ${component})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${installed_pages} ${SEARCHBED_MAN_DIR}/searchlib.3)

if(NOT WIN32)
    # Built with it too: a build RUNPATH to be rewritten at installation would be padded with
    # empty entries, which the loader reads as the current directory. (In the build tree it
    # names the build's lib/, where GoogleTest's archives lie and no shared library.)
    file(RELATIVE_PATH lib_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(searchcheck PROPERTIES
        INSTALL_RPATH "$ORIGIN/${lib_from_bin}"
        BUILD_WITH_INSTALL_RPATH ON)
    # DT_RUNPATH rather than DT_RPATH: LD_LIBRARY_PATH is looked at first, as for any program.
    target_link_options(searchcheck PRIVATE LINKER:--enable-new-dtags)
endif()
install(TARGETS searchcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT searchcheck)
