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
    # Code of the routine moved into a symbol of its own (GCC's <symbol>.part.0 or <symbol>.cold)
    # would be missing from the size: refuse it rather than report too small a size.
    if(listing MATCHES "[0-9a-fA-F]+ [0-9a-fA-F]+ [Tt] ${symbol}\\.[^\n]*\n")
        message(FATAL_ERROR "${symbol}: part of its code lies in another symbol in ${file}")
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

# The code size of the function that a disassembly <listing> (objdump -d --insn-width=16) of one
# section shows: from the function's first byte, the address of the listing's first symbol
# heading, to the end of its last instruction that is not a NOP (the padding the assembler or the
# linker appends). Sets <result> to "" and <sections> to the number of sections listed, so that
# the caller can say what was missing.
function(searchbed_listing_code_size listing sections result)
    # Semicolons and square brackets (which would keep a list from splitting) out of the way
    # before the lines become a list.
    string(REGEX REPLACE "[][;]" "_" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(sections_seen 0)
    set(start "")
    set(end "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^Disassembly of section ")
            math(EXPR sections_seen "${sections_seen} + 1")
        elseif(start STREQUAL "" AND line MATCHES "^([0-9a-f]+) <[^>]+>:$")
            math(EXPR start "0x${CMAKE_MATCH_1}")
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
    set(${sections} ${sections_seen} PARENT_SCOPE)
    if(start STREQUAL "" OR end STREQUAL "")
        set(${result} "" PARENT_SCOPE)
    else()
        math(EXPR size "${end} - ${start}")
        set(${result} ${size} PARENT_SCOPE)
    endif()
endfunction()

# The code size of the one function in section <section> of <file> (an object or an archive of
# them). Stops with an error if the section is missing or holds no instruction.
function(searchbed_coff_section_code_size objdump file section result)
    execute_process(COMMAND "${objdump}" -d --insn-width=16 -j "${section}" "${file}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${objdump} -d -j ${section} ${file} failed: ${errors}")
    endif()
    searchbed_listing_code_size("${listing}" sections_seen size)
    if(NOT sections_seen EQUAL 1 OR size STREQUAL "")
        message(FATAL_ERROR "${section}: found ${sections_seen} times in ${file}, "
                            "or without instructions")
    endif()
    set(${result} ${size} PARENT_SCOPE)
endfunction()

# The code size of the function <symbol> in a linked COFF program, where the sections of the
# routines are merged into one .text and symbols carry no size: the disassembly from the symbol
# to the next one, less the NOPs that pad the routine to the next one's alignment.
function(searchbed_coff_symbol_code_size objdump file symbol result)
    execute_process(COMMAND "${objdump}" -d --insn-width=16 "--disassemble=${symbol}" "${file}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${objdump} -d --disassemble=${symbol} ${file} failed: ${errors}")
    endif()
    searchbed_listing_code_size("${listing}" sections_seen size)
    if(size STREQUAL "")
        message(FATAL_ERROR "${symbol}: no code of that symbol in ${file}")
    endif()
    set(${result} ${size} PARENT_SCOPE)
endfunction()
