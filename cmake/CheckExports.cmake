# The test searchlib_exports: the shared library exports exactly the functions that searchlib.h
# declares with SEARCHLIB_API, and the header declares no function without it.
#
#   cmake -DHEADER=<searchlib.h> -DLIBRARY=<.so or .dll> -DFORMAT=ELF|COFF -DNM=<nm>
#         -DOBJDUMP=<objdump> [-DIMPORT_LIBRARY=<.dll.a>] [-DSYMBOL_PREFIX=<prefix>]
#         [-DSONAME=<expected soname>] -P CheckExports.cmake
#
# ELF: the defined dynamic symbols (nm -D --defined-only), data and functions alike, and the
# library's soname. COFF: the DLL's table of exported names (objdump -p) and the functions the
# import library gives (its __imp_ symbols, less the prefix the target's C symbols carry).

include(${CMAKE_CURRENT_LIST_DIR}/SearchlibApi.cmake)

searchlib_api_names("${HEADER}" api unmarked)
set(failures "")
if(unmarked)
    string(APPEND failures "searchlib.h declares without SEARCHLIB_API: ${unmarked}\n")
endif()
if(NOT api)
    message(FATAL_ERROR "no SEARCHLIB_API declaration found in ${HEADER}")
endif()
list(SORT api)

function(run_tool result)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output RESULT_VARIABLE status
                    ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed: ${errors}")
    endif()
    set(${result} "${output}" PARENT_SCOPE)
endfunction()

# Adds a line to failures unless <names> (a list) equals the API.
function(compare_with_api what names)
    list(SORT names)
    if(NOT names STREQUAL api)
        set(missing ${api})
        set(extra ${names})
        if(names)
            list(REMOVE_ITEM missing ${names})
        endif()
        list(REMOVE_ITEM extra ${api})
        set(failures "${failures}${what}: missing [${missing}], not in the API [${extra}]\n"
            PARENT_SCOPE)
    else()
        message(STATUS "${what}: exactly the API (${names})")
    endif()
endfunction()

if(FORMAT STREQUAL "ELF")
    run_tool(listing "${NM}" -D --defined-only "${LIBRARY}")
    string(REGEX MATCHALL "[^\n]+" lines "${listing}")
    set(exported "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ @]+)")
            list(APPEND exported "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    compare_with_api("nm -D --defined-only ${LIBRARY}" "${exported}")
    if(SONAME)
        run_tool(headers "${OBJDUMP}" -p "${LIBRARY}")
        if(NOT headers MATCHES "SONAME +${SONAME}\n")
            string(APPEND failures "${LIBRARY} has no soname ${SONAME}\n")
        endif()
    endif()
elseif(FORMAT STREQUAL "COFF")
    run_tool(headers "${OBJDUMP}" -p "${LIBRARY}")
    # The export table's names, one "\t[ <ordinal>] <name>" line each, up to the next empty line.
    string(FIND "${headers}" "[Ordinal/Name Pointer] Table" table_start)
    set(exported "")
    if(table_start GREATER -1)
        string(SUBSTRING "${headers}" ${table_start} -1 table)
        string(FIND "${table}" "\n\n" table_end)
        string(SUBSTRING "${table}" 0 ${table_end} table)
        string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" entries "${table}")
        foreach(entry IN LISTS entries)
            string(REGEX REPLACE "^\n\t\\[ *[0-9]+\\] " "" name "${entry}")
            list(APPEND exported "${name}")
        endforeach()
    endif()
    compare_with_api("export table of ${LIBRARY}" "${exported}")

    run_tool(listing "${NM}" --defined-only "${IMPORT_LIBRARY}")
    string(REGEX MATCHALL "[^\n]+ __imp_${SYMBOL_PREFIX}[A-Za-z0-9_]+" entries "${listing}")
    set(imported "")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE ".* __imp_${SYMBOL_PREFIX}" "" name "${entry}")
        list(APPEND imported "${name}")
    endforeach()
    compare_with_api("__imp_ symbols of ${IMPORT_LIBRARY}" "${imported}")
else()
    message(FATAL_ERROR "CheckExports.cmake: FORMAT must be ELF or COFF, not '${FORMAT}'")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
