# The test code_sizes_<program> (see CodeSizes.cmake): runs the program with no terminal and
# standard input from an empty file (EMPTY_INPUT, made here), and compares each code size it
# prints with the size of the routine's symbol in the program file's own symbol table: its ELF
# size, or in a COFF program (no symbol sizes) the code from the symbol to the next one, less the
# NOP padding.
#
#   cmake -DPROGRAM=<exe> -DFORMAT=ELF|COFF -DNM=<nm> -DOBJDUMP=<objdump> -DENTRIES=<file>
#         -DEMPTY_INPUT=<file> [-DSYMBOL_PREFIX=<prefix>] [-DEMULATOR=<cmd|arg|...>]
#         [-DSETSID=<setsid>] -P CheckCodeSizes.cmake
#
# SYMBOL_PREFIX is what the target's C symbols carry before the name (_ on 32-bit Windows).

include(${CMAKE_CURRENT_LIST_DIR}/CodeSizeReading.cmake)

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(launcher)
if(SETSID)
    set(launcher "${SETSID}" --wait)
endif()
if(NOT EMPTY_INPUT)
    message(FATAL_ERROR "CheckCodeSizes.cmake: EMPTY_INPUT is not set")
endif()
file(WRITE "${EMPTY_INPUT}" "")
execute_process(COMMAND ${launcher} ${emulator} "${PROGRAM}"
                INPUT_FILE "${EMPTY_INPUT}"
                OUTPUT_VARIABLE report
                RESULT_VARIABLE exit_code
                TIMEOUT 600)
if(NOT exit_code STREQUAL "0")
    message(FATAL_ERROR "${PROGRAM} ended with '${exit_code}'")
endif()

file(STRINGS "${ENTRIES}" lines)
set(failures "")
foreach(line IN LISTS lines)
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 label)
    list(GET fields 1 symbol)
    if(FORMAT STREQUAL "COFF")
        searchbed_coff_symbol_code_size("${OBJDUMP}" "${PROGRAM}" "${SYMBOL_PREFIX}${symbol}"
                                        linked_size)
    else()
        searchbed_elf_symbol_size("${NM}" "${PROGRAM}" "${symbol}" linked_size)
    endif()
    # CMake drops the CRs of a captured output: the lines are matched by their LFs (the report's
    # exact bytes are the report test's business).
    if(report MATCHES "\n${label} *= ([0-9]+)\n")
        set(printed "${CMAKE_MATCH_1}")
        if(printed EQUAL linked_size)
            message(STATUS "${label}: ${printed} bytes, the size of ${symbol} in the program")
        else()
            string(APPEND failures
                   "${label}: printed ${printed}, but ${symbol} is ${linked_size} bytes\n")
        endif()
    else()
        string(APPEND failures "${label}: no size line in the report\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
