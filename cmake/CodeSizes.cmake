# Code sizes taken from the build, never typed in.
#
#   searchbed_add_code_sizes(<program> <label> <symbol> <library> [<label> <symbol> <library> ...])
#
# Generates <program>_code_sizes.cpp, compiled into <program>, which defines kCodeSizes
# (testbed/code_sizes.h): its member <label> is the code size of the routine <symbol> as compiled
# into the static library target <library>, whose object the program links unchanged (also when
# it never calls the routine: each symbol is linked in as an undefined reference). The sizes
# are read from the library's own objects each time it is rebuilt:
#
#   ELF   the symbol's size (nm -S), which the compiler sets from the routine's entry to the end
#         of its last instruction.
#   COFF  symbols carry no size. The routines are compiled into a section each
#         (-ffunction-sections: ".text$<symbol>", named without the leading underscore that
#         i686 gives C symbols), and the assembler pads that section to its alignment with NOPs,
#         so the size is the end of the last instruction of the section's disassembly that is
#         not a NOP.
#
# It also adds the test code_sizes_<program>: it runs the program and compares every size it
# prints with the size of that routine's symbol in the linked program's own symbol table (ELF),
# or with the code between that symbol and the next in the linked program (COFF).

set(SEARCHBED_CODE_SIZES_DIR ${CMAKE_CURRENT_LIST_DIR})

# What the target's C symbols carry before their name in an object or program: a leading
# underscore on 32-bit Windows, nothing elsewhere.
set(SEARCHBED_C_SYMBOL_PREFIX "")
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(SEARCHBED_C_SYMBOL_PREFIX _)
endif()

function(searchbed_add_code_sizes program)
    list(LENGTH ARGN argument_count)
    math(EXPR remainder "${argument_count} % 3")
    if(argument_count EQUAL 0 OR NOT remainder EQUAL 0)
        message(FATAL_ERROR "searchbed_add_code_sizes(${program}): give <label> <symbol> "
                            "<library> for each routine")
    endif()

    if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
        set(format ELF)
    elseif(WIN32)
        set(format COFF)
    else()
        message(FATAL_ERROR "searchbed_add_code_sizes: no way to read code sizes for "
                            "${CMAKE_SYSTEM_NAME} objects")
    endif()

    set(entries "")
    set(libraries "")
    set(symbols "")
    while(ARGN)
        list(POP_FRONT ARGN label symbol library)
        string(APPEND entries "${label}\t${symbol}\t$<TARGET_FILE:${library}>\n")
        list(APPEND libraries ${library})
        list(APPEND symbols ${symbol})
    endwhile()
    list(REMOVE_DUPLICATES libraries)

    set(entry_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_code_sizes.list)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${program}_code_sizes.cpp)
    file(GENERATE OUTPUT ${entry_file} CONTENT "${entries}")
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DFORMAT=${format} -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP}
                -DENTRIES=${entry_file} -DPROGRAM=${program} -DOUTPUT=${output}
                -P ${SEARCHBED_CODE_SIZES_DIR}/GenerateCodeSizes.cmake
        DEPENDS ${libraries} ${entry_file} ${SEARCHBED_CODE_SIZES_DIR}/GenerateCodeSizes.cmake
        COMMENT "Reading the code sizes of ${program}'s routines"
        VERBATIM)
    target_sources(${program} PRIVATE ${output})

    # A routine that the program never calls (InStringR) would stay in its archive and not be in
    # the program at all: each listed routine is linked in as if it were called.
    set(symbol_prefix "${SEARCHBED_C_SYMBOL_PREFIX}")
    foreach(symbol IN LISTS symbols)
        target_link_options(${program} PRIVATE "LINKER:--undefined=${symbol_prefix}${symbol}")
    endforeach()

    if(BUILD_TESTING)
        find_program(SEARCHBED_SETSID_PROGRAM setsid)
        mark_as_advanced(SEARCHBED_SETSID_PROGRAM)
        string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
        add_test(NAME code_sizes_${program}
                 COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${program}>" -DFORMAT=${format}
                         -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP}
                         -DSYMBOL_PREFIX=${symbol_prefix} -DENTRIES=${entry_file}
                         "-DEMPTY_INPUT=${CMAKE_CURRENT_BINARY_DIR}/code_sizes_${program}.stdin"
                         "-DEMULATOR=${emulator}"
                         "-DSETSID=${SEARCHBED_SETSID_PROGRAM}"
                         -P ${SEARCHBED_CODE_SIZES_DIR}/CheckCodeSizes.cmake)
        set_tests_properties(code_sizes_${program} PROPERTIES TIMEOUT 600)
    endif()
endfunction()
