# Reading a routine's code size from an object, an archive or a linked program; used by
# GenerateCodeSizes.cmake and CheckCodeSizes.cmake.

# The size of the function <symbol> in <file> from its ELF symbol table (nm -S); stops with an
# error unless exactly one defined text symbol of that name is found.
function(searchbed_elf_symbol_size nm file symbol result)
    execute_process(COMMAND "${nm}" -S --defined-only "${file}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${nm} -S ${file} failed: ${errors}")
    endif()
    string(REGEX MATCHALL "[0-9a-fA-F]+ [0-9a-fA-F]+ [Tt] ${symbol}\n" found "${listing}")
    list(REMOVE_DUPLICATES found)
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${symbol}: ${count} sized text symbols of that name in ${file}")
    endif()
    string(REGEX REPLACE "^[0-9a-fA-F]+ ([0-9a-fA-F]+) .*" "\\1" hex "${found}")
    math(EXPR size "0x${hex}")
    set(${result} ${size} PARENT_SCOPE)
endfunction()

# The code size of the one function in section <section> of <file>: the end of the last
# instruction of its disassembly that is not a NOP (the padding the assembler appends to the
# section). Stops with an error if the section is missing or holds no instruction.
function(searchbed_coff_section_code_size objdump file section result)
    execute_process(COMMAND "${objdump}" -d --insn-width=16 -j "${section}" "${file}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${objdump} -d -j ${section} ${file} failed: ${errors}")
    endif()
    string(REPLACE ";" "," listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(sections_seen 0)
    set(end "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^Disassembly of section ")
            math(EXPR sections_seen "${sections_seen} + 1")
        elseif(line MATCHES "^ *([0-9a-f]+):\t([0-9a-f ]+)\t *([a-z0-9.]+)")
            if(NOT CMAKE_MATCH_3 STREQUAL "nop")
                set(offset "${CMAKE_MATCH_1}")
                string(STRIP "${CMAKE_MATCH_2}" bytes)
                string(REPLACE " " ";" bytes "${bytes}")
                list(LENGTH bytes byte_count)
                math(EXPR end "0x${offset} + ${byte_count}")
            endif()
        endif()
    endforeach()
    if(NOT sections_seen EQUAL 1 OR end STREQUAL "")
        message(FATAL_ERROR "${section}: found ${sections_seen} times in ${file}, "
                            "or without instructions")
    endif()
    set(${result} ${end} PARENT_SCOPE)
endfunction()
