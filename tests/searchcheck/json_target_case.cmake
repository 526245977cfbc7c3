# One case of searchcheck's --json target, in a fresh directory WORK that only this test uses:
#
#   device                 a device node (made with mknod, as root only): refused with exit 2,
#                          the node left a device
#   fifo                   a FIFO: refused with exit 2, left a FIFO
#   unwritable_directory   a directory where no file can be made (not as root, whom no mode
#                          stops): refused with exit 2
#   symlink                a symbolic link: the file it names is written, the link stays a link
#   beside_partial         the user's own FILE.partial beside FILE: left as it was
#   two_runs               two runs at once on one target: both end well, the file is whole
#
#   -DPROGRAM=searchcheck -DLIBRARY=libmymemmem.so -DCASE=name -DWORK=directory
# A case that cannot be made here prints "SKIPPED: why" (the test's skip expression).

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(run ${PROGRAM} ${LIBRARY} my_memmem --like memmem --quick --no-timing)

function(fail why)
    message(FATAL_ERROR "${CASE}: ${why}\n--- exit: ${code}\n--- stderr:\n${err}")
endfunction()

function(run_with_json target)
    execute_process(COMMAND ${run} --json "${target}" RESULT_VARIABLE code
                    OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 150)
    set(code "${code}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_refused target kind)
    run_with_json("${target}")
    if(NOT code EQUAL 2)
        fail("exit ${code}, expected 2")
    endif()
    if(NOT err MATCHES "^searchcheck: cannot write [^\n]*: ${kind}[^\n]*\n$")
        fail("standard error does not name ${kind} in one line")
    endif()
endfunction()

# Holds when the file at path is of the kind test(1) checks with flag (-c, -p, -L, -f).
function(expect_file_kind flag path what)
    execute_process(COMMAND test ${flag} "${path}" RESULT_VARIABLE is)
    if(NOT is EQUAL 0)
        fail("${path} is no longer ${what}")
    endif()
endfunction()

function(expect_passed_json path)
    file(READ "${path}" json)
    string(JSON passed ERROR_VARIABLE bad GET "${json}" passed)
    if(bad OR NOT passed)
        fail("${path} is not a whole JSON report of a passed run: ${bad}")
    endif()
endfunction()

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)

if(CASE STREQUAL "device")
    if(NOT uid STREQUAL "0")
        message("SKIPPED: making a device node needs root")
        return()
    endif()
    # The same device as /dev/null (character 1, 3): harmless whatever is written to it.
    execute_process(COMMAND mknod "${WORK}/node" c 1 3 RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        message("SKIPPED: mknod is not allowed here")
        return()
    endif()
    expect_refused("${WORK}/node" "a device")
    expect_file_kind(-c "${WORK}/node" "a character device")
elseif(CASE STREQUAL "fifo")
    execute_process(COMMAND mkfifo "${WORK}/fifo" RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        message("SKIPPED: mkfifo failed here")
        return()
    endif()
    expect_refused("${WORK}/fifo" "a FIFO")
    expect_file_kind(-p "${WORK}/fifo" "a FIFO")
elseif(CASE STREQUAL "unwritable_directory")
    if(uid STREQUAL "0")
        message("SKIPPED: no directory mode keeps root from making a file")
        return()
    endif()
    file(MAKE_DIRECTORY "${WORK}/closed")
    file(CHMOD "${WORK}/closed" DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE)
    expect_refused("${WORK}/closed/out.json" "no file can be made in")
    file(CHMOD "${WORK}/closed" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
elseif(CASE STREQUAL "symlink")
    file(WRITE "${WORK}/real.json" "the user's old file\n")
    file(CREATE_LINK real.json "${WORK}/link.json" SYMBOLIC)
    run_with_json("${WORK}/link.json")
    if(NOT code EQUAL 0)
        fail("exit ${code}, expected 0")
    endif()
    expect_file_kind(-L "${WORK}/link.json" "a symbolic link")
    expect_passed_json("${WORK}/real.json")
elseif(CASE STREQUAL "beside_partial")
    file(WRITE "${WORK}/out.json.partial" "the user's own file\n")
    run_with_json("${WORK}/out.json")
    if(NOT code EQUAL 0)
        fail("exit ${code}, expected 0")
    endif()
    file(READ "${WORK}/out.json.partial" kept)
    if(NOT kept STREQUAL "the user's own file\n")
        fail("the user's out.json.partial was changed or removed")
    endif()
    expect_passed_json("${WORK}/out.json")
    file(GLOB left RELATIVE "${WORK}" "${WORK}/*" "${WORK}/.*")
    list(SORT left)
    if(NOT left STREQUAL "out.json;out.json.partial")
        fail("files left in the directory: ${left}")
    endif()
elseif(CASE STREQUAL "two_runs")
    # Both started by one shell, the second while the first runs; it prints their statuses.
    execute_process(COMMAND sh -c "\"$@\" >\"${WORK}/first.stdout\" & first=$!; \"$@\" >\"${WORK}/second.stdout\"; second=$?; wait $first; echo \"$?;$second\""
                            sh ${run} --json "${WORK}/out.json"
                    OUTPUT_VARIABLE codes ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE
                    TIMEOUT 150)
    set(code "${codes}")
    if(NOT codes STREQUAL "0;0")
        fail("exits ${codes}, expected 0;0")
    endif()
    expect_passed_json("${WORK}/out.json")
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
file(REMOVE_RECURSE "${WORK}")
