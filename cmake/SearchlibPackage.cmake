# Installation of searchlib as a package: `cmake --install <build> --prefix <P>` puts
#
#   include/searchlib.h, include/searchlib_version.h
#   lib/libsearchlib.a                  the static library
#   lib/libsearchlib.so.1.0 (+ links)   the shared library; on Windows bin/searchlib.dll and
#                                       lib/libsearchlib.dll.a
#   lib/cmake/searchlib/                find_package(searchlib CONFIG): searchlib::searchlib (the
#                                       shared library), searchlib::searchlib_static, and the version
#   lib/pkgconfig/searchlib.pc          the shared library; searchlib-static.pc the static one
#
# into P, with searchcheck and the manual pages (cmake/SearchcheckInstall.cmake), and nothing
# else: the other programs and the tests of the tree are the test bed, not the package.
# Each file belongs to the component of the Debian package that holds it (cmake/Packaging.cmake):
# runtime (the shared library and its soname link; the DLL) or development (everything else).
# Included by searchlib/CMakeLists.txt, after the two library targets.

include(CMakePackageConfigHelpers)

set(SEARCHLIB_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/searchlib)
set(SEARCHLIB_PKGCONFIG_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS searchlib searchlib_shared
        EXPORT searchlibTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT development
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/searchlib/searchlib.h
              ${SEARCHLIB_GENERATED_INCLUDE_DIR}/searchlib_version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

# The targets need nothing from elsewhere, so the exported targets file is the whole package
# configuration.
install(EXPORT searchlibTargets
        NAMESPACE searchlib::
        FILE searchlibConfig.cmake
        DESTINATION ${SEARCHLIB_CMAKE_INSTALL_DIR}
        COMPONENT development)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/searchlibConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/searchlibConfigVersion.cmake
        DESTINATION ${SEARCHLIB_CMAKE_INSTALL_DIR} COMPONENT development)

# The pkg-config files find the prefix from their own place (${pcfiledir}), so the package can be
# installed to any prefix, at install time too, and moved.
file(RELATIVE_PATH SEARCHLIB_PC_PREFIX_FROM_PCFILEDIR
     /prefix/${SEARCHLIB_PKGCONFIG_INSTALL_DIR} /prefix)
string(REGEX REPLACE "/$" "" SEARCHLIB_PC_PREFIX_FROM_PCFILEDIR
       "${SEARCHLIB_PC_PREFIX_FROM_PCFILEDIR}")

# searchlib.pc links the shared library (-lsearchlib finds libsearchlib.so, or the import
# library libsearchlib.dll.a); searchlib-static.pc names the archive itself, since -l would take
# the shared library where both are installed, and defines SEARCHLIB_STATIC for searchlib.h.
set(SEARCHLIB_PC_NAME searchlib)
set(SEARCHLIB_PC_DESCRIPTION "substring searches for x86 with SSE2 (shared library)")
set(SEARCHLIB_PC_CFLAGS "")
set(SEARCHLIB_PC_LIBS "-L\${libdir} -lsearchlib")
configure_file(${CMAKE_CURRENT_LIST_DIR}/searchlib.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/searchlib.pc @ONLY)
set(SEARCHLIB_PC_NAME searchlib-static)
set(SEARCHLIB_PC_DESCRIPTION "substring searches for x86 with SSE2 (static library)")
set(SEARCHLIB_PC_CFLAGS " -DSEARCHLIB_STATIC")
set(SEARCHLIB_PC_LIBS
    "\${libdir}/${CMAKE_STATIC_LIBRARY_PREFIX}searchlib${CMAKE_STATIC_LIBRARY_SUFFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/searchlib.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/searchlib-static.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/searchlib.pc ${CMAKE_CURRENT_BINARY_DIR}/searchlib-static.pc
        DESTINATION ${SEARCHLIB_PKGCONFIG_INSTALL_DIR} COMPONENT development)
