# searchcheck's care for what is not the routine: the user's files, a report that cannot be
# written, a library that cannot be loaded or whose loading misbehaves. Included by
# CMakeLists.txt after searchcheck_test.

# Fixtures whose fault lies in the library, not in the routine: each must be refused at loading.
foreach(routine data_symbol undefined_symbol)
    searchcheck_faulty_library(${routine} faulty/${routine}.c)
endforeach()

# Loading: exit 2 before any call, the loader's real reason named (a missing dependency and a
# library whose initialisation misbehaves: in CMakeLists.txt, on every platform).
searchcheck_test(usage_undefined_symbol EXIT 2 JSON
    ARGS ${R}/libundefined_symbol.so undefined_symbol --like strstr
    STDERR "^searchcheck: [^\n]*libundefined_symbol.so has an undefined symbol searchcheck_nowhere_defined, which no library it needs defines\n$")
searchcheck_test(usage_data_symbol EXIT 2 JSON
    ARGS ${R}/libdata_symbol.so data_symbol --like strstr
    STDERR "^searchcheck: data_symbol is not a function \\(it lies in a data section\\)\n$")
# The README's C example built as the other ELF class (-m32 on the 64-bit legs, -m64 on i386):
# the loader refuses it, and the reason names the class.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(own_bits 64)
    set(other_bits 32)
else()
    set(own_bits 32)
    set(other_bits 64)
endif()
set(other_class_library ${R}/libother_class.so)
add_custom_command(OUTPUT ${other_class_library}
    COMMAND ${CMAKE_C_COMPILER} -m${other_bits} -O2 -shared -fPIC -nostdlib
            -o ${other_class_library} ${PROJECT_SOURCE_DIR}/examples/my_memmem.c
    DEPENDS ${PROJECT_SOURCE_DIR}/examples/my_memmem.c
    COMMENT "Building the C example as a ${other_bits}-bit library")
add_custom_target(searchcheck_other_class ALL DEPENDS ${other_class_library})
searchcheck_test(usage_wrong_elf_class EXIT 2 JSON
    ARGS ${other_class_library} my_memmem --like memmem
    STDERR "^searchcheck: wrong ELF class: [^\n]*/libother_class.so is a ${other_bits}-bit ELF file, this searchcheck ${own_bits}-bit \\(build the library with the checker's -m${own_bits}\\)\n$")

# The command line: an empty LIBRARY (the loader would hand over the checker's own C library), an
# empty value, a value given to an option that takes none.
searchcheck_test(usage_empty_library EXIT 2 JSON
    ARGS <empty> strstr --like strstr STDERR "^searchcheck: LIBRARY is empty")
foreach(row "like_empty|--like=|option --like needs a value"
            "contract_of_empty|--contract-of=|option --contract-of needs a value"
            "help_with_value|--help=x|option --help takes no value"
            "quick_with_value|--quick=1|option --quick takes no value")
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 option)
    list(GET row 2 message)
    searchcheck_test(usage_${name} EXIT 2 JSON
        ARGS libc.so.6 strstr --like strstr ${option} STDERR "^searchcheck: ${message}")
endforeach()

# --json onto what is not a regular file: refused with exit 2 before any work.
searchcheck_test(usage_json_onto_directory EXIT 2
    ARGS libc.so.6 strstr --like strstr --json ${CMAKE_CURRENT_BINARY_DIR}
    STDERR "^searchcheck: cannot write [^\n]*: a directory, not a regular file\n$")

# The --json target's cases, each in a temporary directory of its own (json_target_case.cmake).
foreach(case device fifo symlink beside_partial two_runs unwritable_directory)
    add_test(NAME searchcheck_json_target_${case}
             COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:searchcheck>" -DCASE=${case}
                     "-DLIBRARY=${R}/libmymemmem.so" "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/json_${case}"
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/json_target_case.cmake)
    set_tests_properties(searchcheck_json_target_${case} PROPERTIES
        TIMEOUT 300 SKIP_REGULAR_EXPRESSION "SKIPPED: ")
endforeach()

# A report that cannot be written (standard output full, or closed), or a run out of memory:
# status 3, one line on standard error. A sanitizer's runtime needs more address space than any
# such limit leaves: no memory row there.
set(lost_hows full closed)
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    list(APPEND lost_hows memory)
endif()
foreach(how IN LISTS lost_hows)
    add_test(NAME searchcheck_report_lost_${how}
             COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:searchcheck>" -DHOW=${how}
                     "-DLIBRARY=${R}/libmymemmem.so" "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/lost_${how}"
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/report_lost_case.cmake)
    set_tests_properties(searchcheck_report_lost_${how} PROPERTIES
        TIMEOUT 300 SKIP_REGULAR_EXPRESSION "SKIPPED: ")
endforeach()

# Long sources: a fault that shows only past 65 535 bytes is found (its smallest input a match at
# 2^16), and its input, too long to print, is shown as a window and written whole to a file beside
# the JSON file.
searchcheck_faulty_library(offset16 faulty/offset16.c)
searchcheck_test(rejects_offset_wrapped_past_64k EXIT 1 JSON
    ARGS ${R}/liboffset16.so offset16 --like memmem ${QUICK}
    MATCHES "long sources \\(65535 to 16 MiB \\+ 1 bytes\\) +12 cases +[0-9]+ FAILED"
            "matches and near misses at offsets to 16 MiB +[0-9]+ cases +[0-9]+ FAILED"
            "First wrong result \\(matches and near misses at offsets to 16 MiB\\)"
            "    source: 65566 bytes\n    source, bytes 0 to 31: "
            "expected match at 65536:\n"
            "expected s \\+ 65536, got s \\+ 0\n"
            "The whole input is in [^\n]*/searchcheck-failure-wrong-result.bin: the source's 65566 bytes, then the pattern's 8 bytes"
            "fread\\(s, 1, 65566, in\\) == 65566 [^\n]*assert\\(offset16\\(s, 65566, p, 8\\) == s \\+ 65536\\);")

# Slow is not wrong: a right routine far over the speed budget on Mainstr is not timed there, the
# peers are timed as ever, the verdict stands on its answers, and the report stays small.
searchcheck_faulty_library(slow_midsize faulty/slow_midsize.c)
searchcheck_test(passes_slow_but_right EXIT 0 MAX_OUTPUT 20000
    ARGS ${R}/libslow_midsize.so slow_midsize --like strstr --quick
    MATCHES "Mainstr, TestSubE[^\n]*\n    slow_midsize \\(yours\\) +slower than 64 cycles per byte: not timed further\n    InstrQV +[0-9]+ cycles [^\n]*\n    MemRarePair +[0-9]+ cycles [^\n]*\n    strstr +[0-9]+ cycles [^\n]*\n    memmem +[0-9]+ cycles [^\n]*\n    string_view::find +[0-9]+ cycles "
            "Result: passed")

# Where reads come from, and the block contract of vector string code. A plain C search that GCC
# compiles into calls of strlen reads past the NUL inside the page: rejected by default, the read
# named as strlen's; passed with --may-read-within-block 64. The C library's own strstr is
# rejected by default, its read named as a C library function's.
if(CMAKE_C_COMPILER_ID STREQUAL "GNU")
    searchcheck_faulty_library(strlen_loops faulty/strlen_loops.c)
    target_compile_options(searchcheck_strlen_loops PRIVATE -O2 -fbuiltin)
    searchcheck_test(rejects_strlen_reads_by_default EXIT 1 NEEDS_WATCHPOINTS
        ARGS ${R}/libstrlen_loops.so strlen_loops --like strstr ${QUICK}
        MATCHES "First read beyond the declared bounds: [0-9]+ bytes past the source's NUL \\(allowed 0\\), seen by a watchpoint\n    The read was made by strlen in libc.so.6"
                "Reads past the source's NUL stayed inside its aligned [^\n]*page yes \\(they cannot fault\\)")
    # The 32-bit C library's SSE2 strlen also reads the aligned 16 bytes that hold the text's
    # first byte, before the text, which the block contract does not allow: rejected there.
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        searchcheck_test(passes_strlen_reads_within_block_64 EXIT 0 NEEDS_WATCHPOINTS
            ARGS ${R}/libstrlen_loops.so strlen_loops --like strstr --may-read-within-block 64
                 ${QUICK}
            MATCHES "Declared as well: reads past either text's NUL inside the aligned 64-byte block"
                    "past the source's NUL +guard pages: none +exact: [0-9]+ bytes +declared: 0, block 64 +within"
                    "Result: passed")
    else()
        searchcheck_test(rejects_strlen_reads_before_the_text EXIT 1 NEEDS_WATCHPOINTS
            ARGS ${R}/libstrlen_loops.so strlen_loops --like strstr --may-read-within-block 64
                 ${QUICK}
            MATCHES "bytes before the source \\(allowed 0\\), seen by a watchpoint\n    The read was made by strlen in libc.so.6")
    endif()
endif()
searchcheck_test(rejects_libc_strstr_by_default_naming_its_reads EXIT 1 NEEDS_WATCHPOINTS
    ARGS libc.so.6 strstr --like strstr ${QUICK}
    MATCHES "past the source's NUL \\(allowed 0\\), seen by a watchpoint\n    The read was made by [a-z_]+ in libc.so.6")
# Declared as reads inside the page (a block of 4096 bytes), the same strstr passes: the C
# library's vector string functions keep their loads past a NUL inside its page. Not with 64 on an
# AVX-512 machine: there its loads reach past both the aligned 64-byte block of the NUL and the
# first 64 bytes from the source's start.
searchcheck_test(passes_libc_strstr_within_its_page EXIT 0 NEEDS_WATCHPOINTS
    ARGS libc.so.6 strstr --like strstr --may-read-within-block 4096 ${QUICK}
    MATCHES "past the source's NUL +guard pages: none +exact: [0-9]+ bytes +declared: 0, block 4096 +within"
            "Reads past the source's NUL stayed inside its aligned [^\n]*page yes \\(they cannot fault\\)"
            "Result: passed")
searchcheck_test(usage_block_not_a_power_of_two EXIT 2 JSON
    ARGS libc.so.6 strstr --like strstr --may-read-within-block 48
    STDERR "^searchcheck: bad block size for --may-read-within-block: 48 \\(a power of two from 16 to 4096\\)")

# --baseline: the same routine twice is within the spread on every text; the same routine made
# slower on one text is named there alone (baseline_case.cmake). Built twice from one source.
searchcheck_faulty_library(slower_on_wings faulty/slower_on_wings.c)
searchcheck_faulty_library(same_on_every_text faulty/slower_on_wings.c)
target_compile_definitions(searchcheck_same_on_every_text PRIVATE SAME_ON_EVERY_TEXT)
add_test(NAME searchcheck_baseline_names_the_slower_text
         COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:searchcheck>"
                 "-DSAME=${R}/libsame_on_every_text.so" "-DSLOWER=${R}/libslower_on_wings.so"
                 "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/baseline_runs"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/baseline_case.cmake)
set_tests_properties(searchcheck_baseline_names_the_slower_text PROPERTIES TIMEOUT 600)
# An earlier run's file that will not do: refused before any work, said in one line.
searchcheck_test(usage_baseline_not_json EXIT 2 JSON
    ARGS libc.so.6 strstr --like strstr --baseline ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt
    STDERR "^searchcheck: --baseline [^\n]*CMakeLists.txt: not a JSON value at byte 0\n$")
searchcheck_test(usage_baseline_missing EXIT 2 JSON
    ARGS libc.so.6 strstr --like strstr --baseline ${CMAKE_CURRENT_BINARY_DIR}/no-such-run.json
    STDERR "^searchcheck: --baseline [^\n]*no-such-run.json: cannot read it\n$")
