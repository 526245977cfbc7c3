# The tests of the packages that CPack makes of this build (tests/package/package_tests.cmake),
# one STEP per run, everything in WORK_DIR and nothing installed into the machine:
#
#   deb      cpack -G DEB; each package's files (dpkg-deb -c) held to the list it must hold, no
#            more and no less, links with their targets; its control fields: dependencies
#            computed (libc6 among them), libsearchlib-dev on the same version of libsearchlib1,
#            the shlibs file; then every package unpacked (dpkg-deb -x) into WORK_DIR/root
#   zip      cpack -G ZIP; the archive's files held to their list; unpacked into WORK_DIR/root
#   lintian  lintian on the packages: no error, no warning (the overrides the packages carry,
#            each with its reason, aside)
#   run      the unpacked searchcheck, from a directory outside the unpacked tree, with the
#            library named without a directory: it must find the unpacked library (through its
#            RUNPATH; on Windows beside searchcheck.exe), and the library's InstrQV must pass
#            under its own contract; and --help, --version
#
# Variables: STEP, WORK_DIR, BUILD_DIR, VERSION, VERSION_MAJOR, SYSTEM, INCLUDEDIR, LIBDIR, BINDIR,
# MANDIR, MAN_SUFFIX, BUILD_CONFIG, SHARED_FILE, SHARED_LINKER_FILE, LOADED_NAME, STATIC_FILE,
# ARCHITECTURE (Debian's), ZIP_TOP (the zip's top directory), EMULATOR (words separated by "|"),
# CPACK, DPKG_DEB, LINTIAN (empty where it is not installed), CI.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" emulator "${EMULATOR}")
if(emulator AND NOT DEFINED ENV{WINEDEBUG})
    set(ENV{WINEDEBUG} -all)
endif()
set(packages_dir "${WORK_DIR}/packages")
set(root "${WORK_DIR}/root")
string(TOLOWER "${BUILD_CONFIG}" config)
set(runtime_package libsearchlib${VERSION_MAJOR})

function(run_or_fail what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE errors)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${what} failed ('${status}'):\n${ARGN}\n${output}${errors}")
    endif()
    set(run_output "${output}" PARENT_SCOPE)
endfunction()

# Sets failures in the caller: each expected entry missing from listed, each listed one not
# expected.
function(compare_lists what expected listed)
    set(found "${failures}")
    foreach(entry IN LISTS expected)
        if(NOT entry IN_LIST listed)
            string(APPEND found "${what}: missing ${entry}\n")
        endif()
    endforeach()
    foreach(entry IN LISTS listed)
        if(NOT entry IN_LIST expected)
            string(APPEND found "${what}: not expected ${entry}\n")
        endif()
    endforeach()
    set(failures "${found}" PARENT_SCOPE)
endfunction()

# What the development files are, in the installed tree below prefix/ (the same for both kinds).
set(development_files
    "${INCLUDEDIR}/searchlib.h"
    "${INCLUDEDIR}/searchlib_version.h"
    "${LIBDIR}/${STATIC_FILE}"
    "${LIBDIR}/cmake/searchlib/searchlibConfig.cmake"
    "${LIBDIR}/cmake/searchlib/searchlibConfig-${config}.cmake"
    "${LIBDIR}/cmake/searchlib/searchlibConfigVersion.cmake"
    "${LIBDIR}/pkgconfig/searchlib.pc"
    "${LIBDIR}/pkgconfig/searchlib-static.pc"
    "${MANDIR}/man3/searchlib.3${MAN_SUFFIX}")

if(STEP STREQUAL "deb")
    if(NOT DPKG_DEB)
        set(missing "dpkg-deb or dpkg-shlibdeps is not installed (Debian: dpkg-dev)")
        if(CI)
            message(FATAL_ERROR "${missing}")
        endif()
        message(STATUS "${missing}: no package is made")
        return()
    endif()
    file(REMOVE_RECURSE "${WORK_DIR}")
    file(MAKE_DIRECTORY "${WORK_DIR}")
    run_or_fail("cpack -G DEB" "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake"
                -B "${packages_dir}")
    set(doc "changelog.gz" "copyright")
    set(runtime_files
        "${LIBDIR}/${SHARED_FILE}"
        "${LIBDIR}/${LOADED_NAME} -> ${SHARED_FILE}"
        "share/lintian/overrides/${runtime_package}")
    set(development_extra
        "${LIBDIR}/${SHARED_LINKER_FILE} -> ${LOADED_NAME}"
        "share/lintian/overrides/libsearchlib-dev")
    set(searchcheck_files "${BINDIR}/searchcheck" "${MANDIR}/man1/searchcheck.1${MAN_SUFFIX}")
    set(failures "")
    foreach(kind runtime development searchcheck)
        if(kind STREQUAL "runtime")
            set(package ${runtime_package})
            set(files ${runtime_files})
        elseif(kind STREQUAL "development")
            set(package libsearchlib-dev)
            set(files ${development_files} ${development_extra})
        else()
            set(package searchcheck)
            set(files ${searchcheck_files})
        endif()
        foreach(file IN LISTS doc)
            list(APPEND files "share/doc/${package}/${file}")
        endforeach()
        set(expected "")
        foreach(file IN LISTS files)
            list(APPEND expected "./usr/${file}")
        endforeach()
        set(deb "${packages_dir}/${package}_${VERSION}_${ARCHITECTURE}.deb")
        if(NOT EXISTS "${deb}")
            string(APPEND failures "not made: ${deb}\n")
            continue()
        endif()
        # Each line of dpkg-deb -c: the mode, owner, size, date, time, then the name (and
        # "-> target" for a link); directories end in "/".
        run_or_fail("dpkg-deb -c ${package}" "${DPKG_DEB}" -c "${deb}")
        string(REGEX REPLACE "\n$" "" listing "${run_output}")
        string(REPLACE "\n" ";" listing "${listing}")
        set(listed "")
        foreach(line IN LISTS listing)
            string(REGEX REPLACE "^[^ ]+ +[^ ]+ +[0-9]+ +[^ ]+ +[^ ]+ +" "" entry "${line}")
            if(NOT entry MATCHES "/$")
                list(APPEND listed "${entry}")
            endif()
        endforeach()
        compare_lists("${package}" "${expected}" "${listed}")
        message(STATUS "${package}: ${listed}")

        run_or_fail("dpkg-deb -f ${package}" "${DPKG_DEB}" -f "${deb}" Depends)
        string(STRIP "${run_output}" depends)
        message(STATUS "${package} depends on: ${depends}")
        if(kind STREQUAL "development")
            if(NOT depends MATCHES "(^|, )${runtime_package} \\(= ${VERSION}\\)(,|$)")
                string(APPEND failures "${package} does not depend on ${runtime_package} (= "
                                       "${VERSION}): '${depends}'\n")
            endif()
        elseif(NOT depends MATCHES "(^|, )libc6 \\(>= [0-9.]+\\)")
            string(APPEND failures "${package}: no computed dependency on libc6: '${depends}'\n")
        endif()
        if(kind STREQUAL "searchcheck" AND NOT depends MATCHES "libstdc\\+\\+6")
            string(APPEND failures "${package}: no computed dependency on libstdc++6\n")
        endif()
        if(kind STREQUAL "runtime")
            file(REMOVE_RECURSE "${WORK_DIR}/control")
            run_or_fail("dpkg-deb -e ${package}" "${DPKG_DEB}" -e "${deb}" "${WORK_DIR}/control")
            file(READ "${WORK_DIR}/control/shlibs" shlibs)
            if(NOT shlibs MATCHES "^libsearchlib ${VERSION_MAJOR} ${runtime_package} \\(>= ")
                string(APPEND failures "${package}: shlibs file is '${shlibs}'\n")
            endif()
            file(READ "${WORK_DIR}/control/triggers" triggers)
            if(NOT triggers MATCHES "activate-noawait ldconfig")
                string(APPEND failures "${package}: no ldconfig trigger\n")
            endif()
        endif()
        run_or_fail("dpkg-deb -x ${package}" "${DPKG_DEB}" -x "${deb}" "${root}")
    endforeach()
    if(failures)
        message(FATAL_ERROR "${failures}")
    endif()
elseif(STEP STREQUAL "zip")
    file(REMOVE_RECURSE "${WORK_DIR}")
    file(MAKE_DIRECTORY "${WORK_DIR}" "${root}")
    run_or_fail("cpack -G ZIP" "${CPACK}" -G ZIP --config "${BUILD_DIR}/CPackConfig.cmake"
                -B "${packages_dir}")
    set(zip "${packages_dir}/${ZIP_TOP}.zip")
    if(NOT EXISTS "${zip}")
        message(FATAL_ERROR "not made: ${zip}")
    endif()
    set(expected "")
    foreach(file IN LISTS development_files ITEMS "${BINDIR}/${SHARED_FILE}"
                 "${LIBDIR}/${SHARED_LINKER_FILE}" "${BINDIR}/searchcheck.exe"
                 "${MANDIR}/man1/searchcheck.1${MAN_SUFFIX}")
        list(APPEND expected "${ZIP_TOP}/${file}")
    endforeach()
    run_or_fail("cmake -E tar tf" "${CMAKE_COMMAND}" -E tar tf "${zip}")
    string(REGEX REPLACE "\n$" "" listed "${run_output}")
    string(REPLACE "\n" ";" listed "${listed}")
    list(FILTER listed EXCLUDE REGEX "/$")
    set(failures "")
    compare_lists("${ZIP_TOP}.zip" "${expected}" "${listed}")
    if(failures)
        message(FATAL_ERROR "${failures}")
    endif()
    message(STATUS "${ZIP_TOP}.zip: ${listed}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zip}" WORKING_DIRECTORY "${root}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "unpacking ${zip} failed")
    endif()
elseif(STEP STREQUAL "lintian")
    if(NOT LINTIAN)
        if(CI)
            message(FATAL_ERROR "lintian is not installed (Debian: apt-get install lintian)")
        endif()
        message(STATUS "lintian is not installed: the packages are not checked by it")
        return()
    endif()
    file(GLOB debs "${packages_dir}/*.deb")
    # Run as root, lintian says so on standard error; only its tags are looked at.
    execute_process(COMMAND "${LINTIAN}" --no-cfg ${debs} RESULT_VARIABLE status
                    OUTPUT_VARIABLE tags ERROR_VARIABLE errors)
    string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" complaints "${tags}")
    if(complaints OR NOT status EQUAL 0)
        message(FATAL_ERROR "lintian ('${status}'):\n${tags}${errors}")
    endif()
    message(STATUS "lintian: no error, no warning on ${debs}")
elseif(STEP STREQUAL "run")
    if(SYSTEM STREQUAL "Windows")
        set(prefix "${root}/${ZIP_TOP}")
        set(searchcheck "${prefix}/${BINDIR}/searchcheck.exe")
        set(library "${SHARED_FILE}")
        set(library_file "${prefix}/${BINDIR}/${SHARED_FILE}")
    else()
        set(prefix "${root}/usr")
        set(searchcheck "${prefix}/${BINDIR}/searchcheck")
        set(library "${LOADED_NAME}")
        set(library_file "${prefix}/${LIBDIR}/${LOADED_NAME}")
    endif()
    # Nothing points the loader at the library: it must be found from searchcheck's own place.
    unset(ENV{LD_LIBRARY_PATH})
    unset(ENV{WINEPATH})
    set(outside "${WORK_DIR}/elsewhere")
    file(REMOVE_RECURSE "${outside}")
    file(MAKE_DIRECTORY "${outside}")
    foreach(asked --help --version)
        execute_process(COMMAND ${emulator} "${searchcheck}" ${asked} RESULT_VARIABLE status
                        OUTPUT_VARIABLE output ERROR_VARIABLE errors
                        WORKING_DIRECTORY "${outside}")
        if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
            message(FATAL_ERROR "searchcheck ${asked}: status '${status}', '${errors}'")
        endif()
        if(asked STREQUAL "--help" AND NOT output MATCHES "searchcheck - check and time")
            message(FATAL_ERROR "searchcheck --help printed:\n${output}")
        elseif(asked STREQUAL "--version" AND NOT output STREQUAL "searchcheck ${VERSION}\n")
            message(FATAL_ERROR "searchcheck --version printed '${output}'")
        endif()
    endforeach()
    set(json "${WORK_DIR}/instrqv.json")
    file(REMOVE "${json}")
    execute_process(COMMAND ${emulator} "${searchcheck}" "${library}" InstrQV --like InstrQV
                            --contract-of InstrQV --quick --no-timing --json "${json}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors
                    WORKING_DIRECTORY "${outside}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "searchcheck ${library} InstrQV: status '${status}'\n"
                            "${output}${errors}")
    endif()
    file(READ "${json}" report)
    string(JSON loaded_from GET "${report}" loaded_from)
    string(JSON passed GET "${report}" passed)
    file(REAL_PATH "${library_file}" expected_file)
    # Wine names the file as Windows does, by its drive letter: Z: is the root of the Linux file
    # system.
    string(REPLACE "\\" "/" loaded_path "${loaded_from}")
    string(REGEX REPLACE "^[Zz]:" "" loaded_path "${loaded_path}")
    file(REAL_PATH "${loaded_path}" loaded_file)
    if(NOT loaded_file STREQUAL expected_file)
        message(FATAL_ERROR "searchcheck loaded '${loaded_from}', not the unpacked "
                            "${library_file}")
    endif()
    if(NOT passed STREQUAL "ON" AND NOT passed STREQUAL "true")
        message(FATAL_ERROR "InstrQV did not pass:\n${output}")
    endif()
    message(STATUS "${searchcheck} ${library} InstrQV: passed, loaded from ${loaded_from}")
else()
    message(FATAL_ERROR "check_package.cmake: STEP is '${STEP}', not deb, zip, lintian or run")
endif()
