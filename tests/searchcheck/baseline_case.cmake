# searchcheck --baseline on real runs: a routine run once with --json, then again set beside that
# run, must be within the spread on every text; the same routine made some 20 % slower on
# searchbed's TestSubD (faulty/slower_on_wings.c) must be named slower there, and on no other
# text either way. The JSON file says the same verdict, and the HTML page of the slower run shows
# the comparison: its verdict line and one row per text, that of TestSubD alone marked beyond.
#
#   cmake -DPROGRAM=path -DSAME=lib -DSLOWER=lib -DWORK=dir -P baseline_case.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(check name library)
    execute_process(COMMAND "${PROGRAM}" "${library}" slower_on_wings --like memmem --quick
                            ${ARGN}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 200)
    # Standard error holds at most the progress lines written off a terminal.
    if(NOT code EQUAL 0 OR NOT err MATCHES "^(searchcheck: [^\n]* [0-9]+/[0-9]+, [0-9]+ s\n)*$")
        message(FATAL_ERROR "${name}: exit ${code}\n--- stdout:\n${out}\n--- stderr:\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

function(verdict_of name expected)
    if(NOT out MATCHES "\n  Against the earlier run: ([^\n]*)\n")
        message(FATAL_ERROR "${name}: no verdict line\n${out}")
    endif()
    set(said "${CMAKE_MATCH_1}")
    if(NOT said MATCHES "${expected}")
        message(FATAL_ERROR "${name}: the verdict is '${said}', expected ${expected}\n${out}")
    endif()
    file(READ "${WORK}/${name}.json" json)
    string(JSON in_json GET "${json}" baseline verdict)
    if(NOT in_json STREQUAL said)
        message(FATAL_ERROR "${name}: the JSON file's verdict is '${in_json}', the report's '${said}'")
    endif()
    message(STATUS "${name}: ${said}")
    set(said "${said}" PARENT_SCOPE)
endfunction()

check(before "${SAME}" --json "${WORK}/before.json")
check(same "${SAME}" --baseline "${WORK}/before.json" --json "${WORK}/same.json")
verdict_of(same "^within the spread on all [0-9]+ texts$")
check(slower "${SLOWER}" --baseline "${WORK}/before.json" --json "${WORK}/slower.json"
      --html "${WORK}/slower.html")
verdict_of(slower "^slower on 1: Mainstr, TestSubD \\+(1[0-9]|2[0-9])\\.[0-9] %, beyond the spread; [0-9]+ within the spread$")
if(NOT out MATCHES "\n    Mainstr, TestSubD +1\\.[12][0-9]* +\\+[0-9.]+ % +beyond the spread ")
    message(FATAL_ERROR "slower: TestSubD's line does not say beyond the spread\n${out}")
endif()

# The page: the section with the report's verdict line, every text a row, TestSubD's alone beyond.
file(READ "${WORK}/slower.html" html)
string(REGEX MATCH "<section id=\"baseline\">.*</section>" section "${html}")
if(NOT section)
    message(FATAL_ERROR "slower.html: no section id=\"baseline\"")
endif()
string(REPLACE "&#39;" "'" section_text "${section}")
string(FIND "${section_text}" ">${said}</p>" at)
if(at EQUAL -1)
    message(FATAL_ERROR "slower.html: the section has no verdict line '${said}'\n${section}")
endif()
string(REGEX MATCHALL "<tr class=\"baseline-row (beyond|within)\">" rows "${section}")
string(REGEX MATCHALL "<tr class=\"baseline-row beyond\"><td class=\"text\">[^<]*<" beyond
       "${section}")
string(REGEX MATCHALL "    [^\n]* +[0-9.]+ +[-+][0-9.]+ % +(beyond|within) the spread " text_rows
       "${out}")
list(LENGTH rows row_count)
list(LENGTH text_rows text_row_count)
if(NOT row_count EQUAL text_row_count OR row_count EQUAL 0 OR NOT beyond MATCHES
   "^<tr class=\"baseline-row beyond\"><td class=\"text\">Mainstr, TestSubD<$")
    message(FATAL_ERROR "slower.html: ${row_count} rows (the report has ${text_row_count}), "
                        "beyond: '${beyond}'\n${section}")
endif()
