# The tests routine_placement_<file>: each routine that a program times starts a 4 KiB page of its
# own in an ELF program or library (searchlib/routine_placement.h) and ends within that page.
#
#   cmake -DNM=<nm> -DFILE=<program or library> -DSYMBOLS=<symbol|symbol|...>
#         -P CheckRoutinePlacement.cmake
#   cmake -DLISTING=<file> -DSYMBOLS=... -P CheckRoutinePlacement.cmake   a listing of nm -S

set(page_bytes 4096)

if(DEFINED LISTING)
    file(READ "${LISTING}" listing)
    set(FILE "${LISTING}")
else()
    execute_process(COMMAND "${NM}" -S --defined-only "${FILE}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} -S ${FILE} failed: ${errors}")
    endif()
endif()

string(REPLACE "|" ";" symbols "${SYMBOLS}")
set(failures "")
foreach(symbol IN LISTS symbols)
    string(REGEX MATCHALL "[0-9a-fA-F]+ [0-9a-fA-F]+ [Tt] ${symbol}\n" found "${listing}")
    list(REMOVE_DUPLICATES found)
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        string(APPEND failures "${symbol}: ${count} sized text symbols of that name\n")
        continue()
    endif()
    string(REGEX REPLACE "^([0-9a-fA-F]+) ([0-9a-fA-F]+) .*" "\\1;\\2" fields "${found}")
    list(GET fields 0 address_hex)
    list(GET fields 1 size_hex)
    math(EXPR address "0x${address_hex}")
    math(EXPR size "0x${size_hex}")
    math(EXPR offset "${address} % ${page_bytes}")
    math(EXPR address_shown "${address}" OUTPUT_FORMAT HEXADECIMAL)
    if(NOT offset EQUAL 0)
        math(EXPR offset_shown "${offset}" OUTPUT_FORMAT HEXADECIMAL)
        string(APPEND failures
               "${symbol}: at ${address_shown}, ${offset_shown} bytes into a page, not at its start\n")
    elseif(size GREATER page_bytes)
        string(APPEND failures "${symbol}: ${size} bytes, longer than a page\n")
    else()
        message(STATUS "${symbol}: at ${address_shown}, the start of a page, ${size} bytes")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "in ${FILE}:\n${failures}")
endif()
