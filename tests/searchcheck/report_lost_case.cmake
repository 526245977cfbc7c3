# A report that cannot be written whole ends searchcheck with status 3 and one line on standard
# error: HOW=full sends standard output to a device that is always full (every write fails with
# ENOSPC), made in the fresh directory WORK (mknod, as root only; skipped otherwise), HOW=closed
# runs it with standard output closed. HOW=memory runs it with 40 MB of address space (ulimit -v),
# too little for the 16 MiB sources of the long cases: status 3 and one line as well, however many
# of its processes ran out.
#
#   -DPROGRAM=searchcheck -DLIBRARY=libmymemmem.so -DHOW=full|closed|memory -DWORK=directory

set(run ${PROGRAM} ${LIBRARY} my_memmem --like memmem --quick --no-timing)
if(HOW STREQUAL "full")
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}")
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT uid STREQUAL "0")
        message("SKIPPED: making a device node needs root")
        return()
    endif()
    # The same device as /dev/full (character 1, 7).
    execute_process(COMMAND mknod "${WORK}/full" c 1 7 RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        message("SKIPPED: mknod is not allowed here")
        return()
    endif()
    execute_process(COMMAND ${run} OUTPUT_FILE "${WORK}/full" RESULT_VARIABLE code
                    ERROR_VARIABLE err TIMEOUT 150)
    file(REMOVE_RECURSE "${WORK}")
    set(line "the report could not be written to standard output \\(No space left on device\\)")
elseif(HOW STREQUAL "closed")
    execute_process(COMMAND sh -c "exec \"$@\" >&-" sh ${run} RESULT_VARIABLE code
                    ERROR_VARIABLE err TIMEOUT 150)
    set(line "the report could not be written to standard output \\(Bad file descriptor\\)")
elseif(HOW STREQUAL "memory")
    execute_process(COMMAND sh -c "ulimit -v 40000 && exec \"$@\"" sh ${run} RESULT_VARIABLE code
                    OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 150)
    set(line "out of memory \\(the run needs more than the memory it may use\\)")
else()
    message(FATAL_ERROR "unknown HOW ${HOW}")
endif()
if(NOT code EQUAL 3)
    message(FATAL_ERROR "exit ${code}, expected 3\n--- stderr:\n${err}")
endif()
if(NOT err MATCHES "^searchcheck: ${line}\n$")
    message(FATAL_ERROR "standard error is not the one line of the ${HOW} case:\n${err}")
endif()
