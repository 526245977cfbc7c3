# The packages of this build as their users get them (tests/package/check_package.cmake), on the
# legs that set SEARCHBED_PACKAGE_TESTS (the presets gcc, mingw and mingw64: one Linux leg is
# enough for the Debian packages, and each Windows leg has a zip of its own):
#
#   package_deb / package_zip     cpack makes the packages into package/ in the build directory;
#                                 their files are held to the lists they must hold; unpacked
#                                 into package/root
#   package_lintian               (Linux) lintian finds no error and no warning; skipped where
#                                 lintian is not installed, failed then under CI=true
#   package_searchcheck_runs      the unpacked searchcheck runs from another directory and finds
#                                 the unpacked library by its bare name (the loader's RUNPATH,
#                                 or the DLL beside the program)
#   package_consumer_<way>_<link> tests/consumer's consumers built against the unpacked files
#                                 and run (consume.cmake with the unpacked prefix)
#
# Included by tests/consumer/CMakeLists.txt, after consumer_common_arguments.

option(SEARCHBED_PACKAGE_TESTS "Test the packages that CPack makes (Debian packages, zip)" OFF)
if(NOT SEARCHBED_PACKAGE_TESTS)
    return()
endif()

set(package_work ${CMAKE_BINARY_DIR}/package)
# consume.cmake's variables, less PREFIX, serve here too.
set(package_arguments
    -DWORK_DIR=${package_work}
    -DVERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    "-DCPACK=${CMAKE_CPACK_COMMAND}"
    "-DCI=$ENV{CI}"
    ${consumer_common_arguments})
set(package_script ${CMAKE_CURRENT_LIST_DIR}/check_package.cmake)

if(WIN32)
    set(package_step zip)
    set(package_prefix ${package_work}/root/${SEARCHBED_ZIP_NAME})
    list(APPEND package_arguments "-DZIP_TOP=${SEARCHBED_ZIP_NAME}")
else()
    set(package_step deb)
    set(package_prefix ${package_work}/root/usr)
    find_program(SEARCHBED_DPKG_DEB_PROGRAM dpkg-deb)
    find_program(SEARCHBED_DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
    find_program(SEARCHBED_LINTIAN_PROGRAM lintian)
    mark_as_advanced(SEARCHBED_DPKG_DEB_PROGRAM SEARCHBED_DPKG_SHLIBDEPS_PROGRAM
                     SEARCHBED_LINTIAN_PROGRAM)
    # Without Debian's tools (another distribution) no package is made: one test says so, and
    # fails under CI=true.
    if(NOT SEARCHBED_DPKG_DEB_PROGRAM OR NOT SEARCHBED_DPKG_SHLIBDEPS_PROGRAM)
        add_test(NAME package_deb
                 COMMAND ${CMAKE_COMMAND} -DSTEP=deb -DDPKG_DEB= ${package_arguments}
                         -P ${CMAKE_CURRENT_LIST_DIR}/check_package.cmake)
        set_tests_properties(package_deb PROPERTIES SKIP_REGULAR_EXPRESSION
                             "dpkg-deb or dpkg-shlibdeps is not installed")
        return()
    endif()
    set(lintian_program "${SEARCHBED_LINTIAN_PROGRAM}")
    if(NOT SEARCHBED_LINTIAN_PROGRAM)
        set(lintian_program "")
    endif()
    list(APPEND package_arguments "-DDPKG_DEB=${SEARCHBED_DPKG_DEB_PROGRAM}"
                                  "-DARCHITECTURE=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}"
                                  "-DLINTIAN=${lintian_program}")
endif()

add_test(NAME package_${package_step}
         COMMAND ${CMAKE_COMMAND} -DSTEP=${package_step} ${package_arguments} -P ${package_script})
set_tests_properties(package_${package_step} PROPERTIES FIXTURES_SETUP searchbed_packaged
                     TIMEOUT 600)
set(package_checks searchcheck_runs)
if(NOT WIN32)
    list(APPEND package_checks lintian)
endif()
foreach(check IN LISTS package_checks)
    string(REPLACE "searchcheck_runs" "run" step "${check}")
    add_test(NAME package_${check}
             COMMAND ${CMAKE_COMMAND} -DSTEP=${step} ${package_arguments} -P ${package_script})
    set_tests_properties(package_${check} PROPERTIES FIXTURES_REQUIRED searchbed_packaged
                         TIMEOUT 600)
endforeach()
if(NOT WIN32)
    set_tests_properties(package_lintian PROPERTIES
                         SKIP_REGULAR_EXPRESSION "lintian is not installed: the packages are not")
endif()
# Under Wine each searchcheck run counts as several jobs, as tests/searchcheck/ has it.
if(consumer_emulator)
    set_tests_properties(package_searchcheck_runs PROPERTIES PROCESSORS 4)
endif()

foreach(way cmake pkgconfig)
    foreach(link shared static)
        add_test(NAME package_consumer_${way}_${link}
                 COMMAND ${CMAKE_COMMAND} -DSTEP=${way} -DLINK=${link}
                         -DPREFIX=${package_prefix} -DWORK_DIR=${package_work}/consumers
                         ${consumer_common_arguments} -P ${consumer_script})
        set_tests_properties(package_consumer_${way}_${link} PROPERTIES
                             FIXTURES_REQUIRED searchbed_packaged TIMEOUT 600)
    endforeach()
endforeach()
