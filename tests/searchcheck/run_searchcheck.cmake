# Runs searchcheck once and checks what it did: its exit code, lines its standard output must
# hold (each a regular expression, so that a rejection is checked for its reason), and for a
# usage error one line on standard error, nothing on standard output and no JSON file.
#
#   -DPROGRAM=path (or emulator|...|path)  -DARGS=a|b|c  -DEXPECT_EXIT=n  -DMATCHES=re1@@re2  -DSTDERR_MATCH=re
#   -DJSON=path (removed first; must exist afterwards on exit 0/1, must not on exit 2)
#   -DMAX_OUTPUT=bytes: standard output must be no longer
#   -DNEEDS_WATCHPOINTS=ON: skipped (prints "SKIPPED: ") where the exact reach was not measured
#   -DNEEDS_MASKS=ON: skipped where the exact reach's note says a masked load counts as a read of
#   its whole operand (the registers at a watchpoint's trap do not show the mask)
#   -DSHOWN_REACH=ON: run once with --json, then again declaring the reach that run showed, and
#   expect the second run to pass.
#   -DONE_FAILURE=ON: the report shows exactly one failure and no read beyond the bounds.
#   -DREQUIRES=program|arg...: when that command exits other than 0 (say, this processor or its
#   operating system does not run a routine's instructions), the test is skipped with what it
#   printed, and nothing is checked (the test's SKIP_REGULAR_EXPRESSION).

string(REPLACE "|" ";" PROGRAM "${PROGRAM}")
if(REQUIRES)
    string(REPLACE "|" ";" probe "${REQUIRES}")
    execute_process(COMMAND ${probe} RESULT_VARIABLE able OUTPUT_VARIABLE why)
    if(NOT able EQUAL 0)
        string(STRIP "${why}" why)
        message("SKIPPED: ${why}")
        return()
    endif()
endif()

string(REPLACE "|" ";" args "${ARGS}")
if(JSON)
    file(REMOVE "${JSON}" "${JSON}.partial")
    if(NOT SHOWN_REACH)
        list(APPEND args --json "${JSON}")
    endif()
endif()

# A first argument "<empty>" is passed as an empty one (a list cannot hold it as it is).
function(run_once)
    set(rest ${ARGN})
    if(ARGV0 STREQUAL "<empty>")
        list(REMOVE_AT rest 0)
        execute_process(COMMAND ${PROGRAM} "" ${rest}
                        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                        TIMEOUT 150)
    else()
        execute_process(COMMAND ${PROGRAM} ${rest}
                        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                        TIMEOUT 150)
    endif()
    set(code "${code}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

function(fail why)
    message(FATAL_ERROR "${why}\n--- exit: ${code}\n--- stdout:\n${out}\n--- stderr:\n${err}")
endfunction()

if(SHOWN_REACH)
    run_once(${args} --json "${JSON}")
    if(NOT EXISTS "${JSON}")
        fail("no JSON file from the first run")
    endif()
    file(READ "${JSON}" json)
    set(declare)
    foreach(bound past_source past_pattern)
        string(JSON guard GET "${json}" reach ${bound} guard_reach)
        string(JSON exact GET "${json}" reach ${bound} exact_reach)
        if(exact STREQUAL "null" OR exact LESS guard)
            set(exact ${guard})
        endif()
        set(reach_${bound} ${exact})
    endforeach()
    message(STATUS "shown reach: ${reach_past_source} past the source, "
                   "${reach_past_pattern} past the pattern")
    list(APPEND args --may-read-past ${reach_past_source}
                     --may-read-past-pattern ${reach_past_pattern})
    set(JSON "")  # the file of the first run: not the one to check below
endif()

run_once(${args})
if(NEEDS_WATCHPOINTS AND out MATCHES "The exact reach, reads inside a page included, was not measured: ([^\n]*)")
    message("SKIPPED: no hardware watchpoints here: ${CMAKE_MATCH_1}")
    return()
endif()
if(NEEDS_MASKS AND out MATCHES "Exact reach: [^\n]*; ([^\n]*counts as a read of its whole operand[^\n]*)")
    message("SKIPPED: masked loads are not judged here: ${CMAKE_MATCH_1}")
    return()
endif()
if(NOT "${code}" STREQUAL "${EXPECT_EXIT}")
    fail("exit code ${code}, expected ${EXPECT_EXIT}")
endif()
if(MAX_OUTPUT)
    string(LENGTH "${out}" out_length)
    if(out_length GREATER MAX_OUTPUT)
        fail("standard output is ${out_length} bytes, more than ${MAX_OUTPUT}")
    endif()
endif()
if(MATCHES)
    string(REPLACE "@@" ";" patterns "${MATCHES}")
    foreach(pattern IN LISTS patterns)
        if(NOT out MATCHES "${pattern}")
            fail("standard output does not match: ${pattern}")
        endif()
    endforeach()
endif()
if(ONE_FAILURE)
    string(REGEX MATCHALL "\n  First " shown "${out}")
    list(LENGTH shown failures)
    if(NOT failures EQUAL 1 OR out MATCHES "READ BEYOND")
        fail("expected exactly one failure and no read beyond the bounds, found ${failures}")
    endif()
endif()
if(EXPECT_EXIT EQUAL 2)
    if(NOT out STREQUAL "")
        fail("a usage error wrote to standard output")
    endif()
    string(REGEX MATCHALL "\n" newlines "${err}")
    list(LENGTH newlines lines)
    if(NOT lines EQUAL 1)
        fail("a usage error must be one line on standard error")
    endif()
    if(JSON AND (EXISTS "${JSON}" OR EXISTS "${JSON}.partial"))
        fail("a usage error left a JSON file")
    endif()
elseif(NOT err MATCHES "^(searchcheck: [^\n]* [0-9]+/[0-9]+, [0-9]+ s\n)*$")
    fail("standard error holds more than progress lines (no terminal: a line every few seconds)")
endif()
if(STDERR_MATCH AND NOT err MATCHES "${STDERR_MATCH}")
    fail("standard error does not match: ${STDERR_MATCH}")
endif()
if(JSON AND NOT EXPECT_EXIT EQUAL 2)
    if(NOT EXISTS "${JSON}")
        fail("no JSON file")
    endif()
    file(READ "${JSON}" json)
    string(JSON passed GET "${json}" passed)
    if((EXPECT_EXIT EQUAL 0 AND NOT passed) OR (EXPECT_EXIT EQUAL 1 AND passed))
        fail("the JSON file says passed: ${passed}")
    endif()
endif()
