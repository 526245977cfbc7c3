# The checked call's tests: each routine breaks one thing its caller relies on (a register, a
# flag, the stack, the floating-point or vector state, its texts, its result's meaning) and must be
# rejected for that reason alone, with searchcheck's words for it. Included by CMakeLists.txt,
# whose searchcheck_faulty_library and searchcheck_test it uses.

set(FAULTY ${CMAKE_CURRENT_SOURCE_DIR}/faulty)
file(GLOB SEARCHCHECK_FAULTY_ASSEMBLY ${FAULTY}/*.S)
set_source_files_properties(${SEARCHCHECK_FAULTY_ASSEMBLY} PROPERTIES LANGUAGE C
                            COMPILE_OPTIONS "-x;assembler-with-cpp")

# Assembly routines that do their fault and go on into the plain search of plain_search.c.
function(searchcheck_faulty_assembly name source)
    searchcheck_faulty_library(${name} ${FAULTY}/${source}.S ${FAULTY}/plain_search.c)
    target_include_directories(searchcheck_${name} PRIVATE ${FAULTY} ${PROJECT_SOURCE_DIR}/searchcheck)
endfunction()

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SEARCHCHECK_CALLEE_SAVED rbx rbp rdi rsi r12 r13 r14 r15)
    set(SEARCHCHECK_CALLEE_SAVED_XMM xmm6 xmm7 xmm8 xmm9 xmm10 xmm11 xmm12 xmm13 xmm14 xmm15)
    set(SEARCHCHECK_SP rsp)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SEARCHCHECK_CALLEE_SAVED rbx rbp r12 r13 r14 r15)
    set(SEARCHCHECK_SP rsp)
    set(SEARCHCHECK_CALLER_FRAME
        "stack above the return address overwritten \\(the caller's frame, at return address \\+ 8\\)")
else()
    set(SEARCHCHECK_CALLEE_SAVED ebx esi edi ebp)
    set(SEARCHCHECK_SP esp)
    set(SEARCHCHECK_CALLER_FRAME
        "stack above the arguments overwritten \\(the caller's frame, 0 bytes past the last argument\\)")
endif()

# Every callee-saved register of the ABI, one routine each: it writes 0x5eed there (the low 64
# bits of an XMM register, the high ones cleared).
foreach(register IN LISTS SEARCHCHECK_CALLEE_SAVED SEARCHCHECK_CALLEE_SAVED_XMM)
    if(register MATCHES "^xmm")
        set(changed "its low 64 bits: 0x[0-9a-f]+ before, 0x5eed after")
    else()
        set(changed "0x[0-9a-f]+ before, 0x5eed after")
    endif()
    searchcheck_faulty_assembly(clobber_${register} clobber_register)
    target_compile_definitions(searchcheck_clobber_${register} PRIVATE REGISTER=%${register})
    searchcheck_test(rejects_clobbered_${register} EXIT 1 ONE_FAILURE JSON
        ARGS ${R}/libclobber_${register}${SO} clobber_register --like strstr ${QUICK}
        MATCHES "First broken call"
                "but: ${register} changed across the call \\(${changed}\\)"
                "only searchcheck's checked call shows this"
                "Code size of clobber_register: ${SEARCHCHECK_ASSEMBLY_SIZE}"
                "Result: FAILED: a check failed\n")
endforeach()
# The high half of an XMM register changed, its low half kept: all 128 bits are compared.
if(SEARCHCHECK_CALLEE_SAVED_XMM)
    list(GET SEARCHCHECK_CALLEE_SAVED_XMM -1 register)
    searchcheck_faulty_assembly(clobber_high_${register} clobber_register)
    target_compile_definitions(searchcheck_clobber_high_${register} PRIVATE
                               REGISTER=%${register} HIGH_HALF)
    searchcheck_test(rejects_clobbered_high_half_of_${register} EXIT 1 ONE_FAILURE
        ARGS ${R}/libclobber_high_${register}${SO} clobber_register --like strstr ${QUICK}
        MATCHES "First broken call"
                "but: ${register} changed across the call \\(its high 64 bits: 0x[0-9a-f]+ before, 0x5eed after\\)")
endif()

# NAME SOURCE LIKE MESSAGE: the other routines, the reason each must be rejected for.
set(SEARCHCHECK_CALL_FAULTS
    "direction_flag|direction_flag|strstr|but: direction flag left set: cld missing"
    "mxcsr_changed|mxcsr_changed|strstr|but: MXCSR changed 0x1f80 -> 0xffc0"
    "x87_control|x87_control|strstr|but: x87 control word changed 0x037f -> 0x0f7f"
    "mmx_no_emms|mmx_no_emms|strstr|but: x87 stack left non-empty: emms or fstp missing \\(tag word 0x[0-9a-f]+\\)"
    "x87_left|x87_left|strstr|but: x87 stack left non-empty: emms or fstp missing \\(tag word 0x3fff\\)"
    "caller_frame|caller_frame|strstr|but: ${SEARCHCHECK_CALLER_FRAME}"
    "stack_off|stack_off|strstr|but: ${SEARCHCHECK_SP} changed across the call: off by \\+8 ")
foreach(row IN LISTS SEARCHCHECK_CALL_FAULTS)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 source)
    list(GET row 2 like)
    list(GET row 3 message)
    searchcheck_faulty_assembly(${name} ${source})
    searchcheck_test(rejects_${name} EXIT 1 ONE_FAILURE
        ARGS ${R}/lib${name}${SO} ${source} --like ${like} ${QUICK}
        MATCHES "First broken call" "${message}")
endforeach()

# The process's state beyond the registers: AC left set (named before a misaligned access of the
# checker's faults on it), and a fault handler of the routine's own left installed, which
# swallowed the fault of its read past the source's NUL.
searchcheck_faulty_library(alignment_check ${FAULTY}/alignment_check.c)
searchcheck_test(rejects_alignment_check_left_set EXIT 1 ONE_FAILURE
    ARGS ${R}/libalignment_check${SO} alignment_check --like strstr ${QUICK}
    MATCHES "First broken call" "but: leaves the alignment-check flag \\(AC\\) set")
if(NOT WIN32)
    searchcheck_faulty_library(own_fault_handler ${FAULTY}/own_fault_handler.c)
    searchcheck_test(rejects_own_fault_handler EXIT 1
        ARGS ${R}/libown_fault_handler${SO} own_fault_handler --like strstr ${QUICK}
        MATCHES "First broken call"
                "but: installs a handler for SIGSEGV and leaves it installed: a routine's own fault handler hides its faults from the checker")
endif()

# Upper vector state left dirty: seen only where the processor has AVX and XGETBV with ECX=1.
add_executable(searchcheck_has_upper_vector_check ${FAULTY}/has_upper_vector_check.c)
searchcheck_faulty_assembly(avx_no_vzeroupper avx_no_vzeroupper)
searchcheck_test(rejects_avx_without_vzeroupper EXIT 1 ONE_FAILURE
    REQUIRES $<TARGET_FILE:searchcheck_has_upper_vector_check>
    ARGS ${R}/libavx_no_vzeroupper${SO} avx_no_vzeroupper --like strstr ${QUICK}
    MATCHES "First broken call" "but: upper YMM state left dirty: vzeroupper missing")

# The upper halves of InstrQV's 32-bit start and mode: only x86-64 has them.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    searchcheck_faulty_assembly(upper_halves upper_halves)
    searchcheck_test(rejects_relying_on_upper_halves EXIT 1 ONE_FAILURE
        ARGS ${R}/libupper_halves${SO} upper_halves --like InstrQV ${QUICK}
        MATCHES "First broken call"
                "but: relies on the upper 32 bits of start and mode, which the ABI leaves undefined: with junk there it (crashes|gives)"
                "checked call puts junk in the upper halves of start and mode")
endif()

# Writes into and around the texts, and a result that names no address of a match.
searchcheck_faulty_library(write_restored ${FAULTY}/write_restored.c)
searchcheck_test(rejects_restored_write EXIT 1 ONE_FAILURE
    ARGS ${R}/libwrite_restored${SO} write_restored --like strstr ${QUICK}
    MATCHES "First broken call \\(read-reach layouts\\)"
            "but: writes into the source at offset 0 \\(caught on a read-only page\\)")
searchcheck_faulty_library(write_left ${FAULTY}/write_left.c)
searchcheck_test(rejects_write_left_changed EXIT 1 ONE_FAILURE
    ARGS ${R}/libwrite_left${SO} write_left --like strstr ${QUICK}
    MATCHES "First broken call"
            "but: writes into the source at offset 0 \\(0x[0-9a-f][0-9a-f] -> 0x[0-9a-f][0-9a-f]\\)"
            "compare s and p before and after the call")
searchcheck_faulty_library(write_past_end ${FAULTY}/write_past_end.c)
searchcheck_test(rejects_write_past_end EXIT 1 ONE_FAILURE
    ARGS ${R}/libwrite_past_end${SO} write_past_end --like memmem ${QUICK}
    MATCHES "First broken call" "but: writes 1 byte past the source's end \\(")
searchcheck_faulty_library(minus_one_for_none ${FAULTY}/minus_one_for_none.c)
searchcheck_test(rejects_minus_one_for_none EXIT 1 ONE_FAILURE
    ARGS ${R}/libminus_one_for_none${SO} minus_one_for_none --like memmem ${QUICK}
    MATCHES "First wrong result" "expected null, got s - 1\n"
            "== NULL\\);")

# A crash at address 0 with the faulting instruction named: an aligned SSE load of a misaligned
# source for an empty pattern (which also reads up to 15 bytes past the source's NUL: not one
# failure alone).
searchcheck_faulty_assembly(misaligned_sse misaligned_sse)
searchcheck_test(names_misaligned_sse_access EXIT 1
    ARGS ${R}/libmisaligned_sse${SO} misaligned_sse --like strstr ${QUICK}
    MATCHES "First crash"
            "got SIGSEGV at address 0: the faulting instruction is a legacy SSE access of 16 bytes that must be aligned")

# The same fault on a stack address: a call the routine made with the stack off its 16-byte
# alignment, named with the stack pointer (its last hex digit not 0).
searchcheck_faulty_assembly(stack_misaligned stack_misaligned)
searchcheck_test(names_misaligned_stack EXIT 1
    ARGS ${R}/libstack_misaligned${SO} stack_misaligned --like strstr ${QUICK}
    MATCHES "First crash"
            "got SIGSEGV at address 0: the faulting instruction is a legacy SSE access of 16 bytes that must be aligned [^\n]*, given an address that is not; the address is on the stack, which was not 16-byte aligned \\(at a call the routine made, or in its own frame\\): stack pointer 0x[0-9a-f]*[1-9a-f]\n")

# The speed phase: the routine's checked call on each timed input first, and a broken call is not
# timed (a clobbered callee-saved register would take the timing loop down).
list(GET SEARCHCHECK_CALLEE_SAVED 2 SEARCHCHECK_TIMED_REGISTER)
searchcheck_test(speed_phase_checks_before_timing EXIT 1 ONE_FAILURE
    ARGS ${R}/libclobber_${SEARCHCHECK_TIMED_REGISTER}${SO} clobber_register --like strstr --quick
    MATCHES "but: ${SEARCHCHECK_TIMED_REGISTER} changed across the call"
            "clobber_register \\(yours\\) +broken call, not timed\n")

# Data kept below the red zone (below the stack pointer on i386 and Win64, which have none), where
# a signal's frame or an exception's records may land: the checked call that single-steps now and
# then shows it.
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND NOT WIN32)
    set(SEARCHCHECK_BELOW "the red zone \\(more than 128 bytes below rsp\\)")
else()
    set(SEARCHCHECK_BELOW "the stack pointer")
endif()
searchcheck_faulty_assembly(below_stack below_stack)
searchcheck_test(rejects_data_below_the_stack EXIT 1 ONE_FAILURE
    ARGS ${R}/libbelow_stack${SO} below_stack --like strstr ${QUICK}
    MATCHES "First broken call"
            "but: keeps data below ${SEARCHCHECK_BELOW}, where a signal's frame overwrites it: with a signal at each instruction it (crashes|gives)"
            "single-steps it, a signal at each instruction")
