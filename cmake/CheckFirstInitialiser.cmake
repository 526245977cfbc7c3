# Fails unless the first entry of the ELF program's .init_array (the first of its own initialisers
# that the start-up runs, before the static initialisers of its other files and before main) is
# the function SYMBOL: the check that a processor has SSE2 must run before any code that may use
# it. 32-bit programs (4-byte entries).
#
#   cmake -DREADELF=<readelf> -DNM=<nm> -DPROGRAM=<executable> -DSYMBOL=<text in the name>
#         -P CheckFirstInitialiser.cmake

execute_process(COMMAND "${READELF}" -x .init_array "${PROGRAM}"
                OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT dump MATCHES "\n  0x[0-9a-f]+ ([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])")
    message(FATAL_ERROR "${PROGRAM}: no .init_array read: ${errors}${dump}")
endif()
# The entry is little-endian.
set(first "${CMAKE_MATCH_4}${CMAKE_MATCH_3}${CMAKE_MATCH_2}${CMAKE_MATCH_1}")

execute_process(COMMAND "${NM}" -C "${PROGRAM}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} ${PROGRAM} failed: ${errors}")
endif()
string(REGEX MATCH "(^|\n)${first} [tT] ([^\n]*)" line "${listing}")
set(name "${CMAKE_MATCH_2}")
if(NOT name MATCHES "${SYMBOL}")
    message(FATAL_ERROR "${PROGRAM}: the first initialiser, at 0x${first}, is '${name}', "
                        "not ${SYMBOL}")
endif()
message(STATUS "${PROGRAM}: the first initialiser is ${name}")
