# Runs one program the way a CI job or a cron job runs it: no terminal, standard input from an
# empty file (made here, in OUTPUT_DIR), standard output and standard error captured to files of
# their own. The run must
# exit with code 0 and write nothing to standard error, and check_report must accept its output.
#
#   cmake -DPROGRAM=<exe> -DKIND=searchbed|searchbench -DCHECKER=<check_report exe>
#         -DOUTPUT_DIR=<dir> [-DEMULATOR=<cmd|arg|...>] [-DSETSID=<setsid program>]
#         -P run_and_check.cmake
#
# EMULATOR runs both executables (the Windows legs pass Wine); its words are separated by "|",
# since a ";" would split the argument on CTest's command line. SETSID, where the host has it,
# starts the program in a session of its own, without a controlling terminal, so that the key
# wait returns at once even when ctest itself was started from a terminal.

foreach(required PROGRAM KIND CHECKER OUTPUT_DIR)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "run_and_check.cmake: ${required} is not set")
    endif()
endforeach()

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(launcher)
if(SETSID)
    set(launcher "${SETSID}" --wait)
endif()
# Wine's own diagnostics would land in the program's standard error.
if(emulator AND NOT DEFINED ENV{WINEDEBUG})
    set(ENV{WINEDEBUG} -all)
endif()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
set(stdout_file "${OUTPUT_DIR}/${KIND}.stdout")
set(stderr_file "${OUTPUT_DIR}/${KIND}.stderr")
set(stdin_file "${OUTPUT_DIR}/${KIND}.stdin")
file(REMOVE "${stdout_file}" "${stderr_file}")
file(WRITE "${stdin_file}" "")

execute_process(
    COMMAND ${launcher} ${emulator} "${PROGRAM}"
    INPUT_FILE "${stdin_file}"
    OUTPUT_FILE "${stdout_file}"
    ERROR_FILE "${stderr_file}"
    RESULT_VARIABLE exit_code
    TIMEOUT 600)

set(failures)
if(NOT exit_code STREQUAL "0")
    list(APPEND failures "exit code is '${exit_code}', not 0")
endif()
file(SIZE "${stderr_file}" stderr_size)
if(NOT stderr_size EQUAL 0)
    file(READ "${stderr_file}" stderr_text)
    list(APPEND failures "standard error is not empty (${stderr_size} bytes):\n${stderr_text}")
endif()

execute_process(
    COMMAND ${emulator} "${CHECKER}" "${KIND}" "${stdout_file}"
    RESULT_VARIABLE check_code
    OUTPUT_VARIABLE check_out
    ERROR_VARIABLE check_err)
message(STATUS "${check_out}${check_err}")
if(NOT check_code STREQUAL "0")
    list(APPEND failures "check_report rejects the output (exit code '${check_code}')")
endif()

if(failures)
    string(REPLACE ";" "\n  " failures "${failures}")
    message(FATAL_ERROR "${KIND} run ${PROGRAM}:\n  ${failures}\n"
                        "standard output kept in ${stdout_file}")
endif()
