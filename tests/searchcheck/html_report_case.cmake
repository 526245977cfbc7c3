# One run of searchcheck --html, its page rendered in headless chromium: the page must load with
# no console message, its DOM must hold the parts named, and a screenshot must be drawn. The
# library is run from a copy in a directory whose name holds HTML's special characters and an
# element, so that the page shows the path as text and gains no element from it.
#
#   -DPROGRAM=searchcheck -DLIBRARY=lib.so -DARGS=symbol|--like|... -DEXPECT_EXIT=n
#   -DVERDICT=passed|failed -DPARTS=id|id... -DWORK=directory (this test's own)
# Without chromium the test prints "SKIPPED: why" (the test's skip expression); with CI=true it
# fails instead, as a leg does whose toolchain is missing.

file(REMOVE_RECURSE "${WORK}")
set(odd_dir "${WORK}/lib<b id=\"planted\">&'")
file(MAKE_DIRECTORY "${odd_dir}")
get_filename_component(library_name "${LIBRARY}" NAME)
file(COPY "${LIBRARY}" DESTINATION "${odd_dir}")
set(page "${WORK}/report.html")
string(REPLACE "|" ";" args "${ARGS}")

function(fail why)
    message(FATAL_ERROR "${why}")
endfunction()

execute_process(COMMAND "${PROGRAM}" "${odd_dir}/${library_name}" ${args} --html "${page}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT code EQUAL EXPECT_EXIT)
    fail("searchcheck exited ${code}, expected ${EXPECT_EXIT}\n${out}\n${err}")
endif()
file(READ "${page}" html)
# Self-contained: no script, nothing to fetch (the SVG namespace is a name, never fetched).
string(REPLACE "http://www.w3.org/2000/svg" "" html_without_namespace "${html}")
foreach(outside "<script" "src=" "href=" "http://" "https://" "@import" "url(")
    string(FIND "${html_without_namespace}" "${outside}" at)
    if(NOT at EQUAL -1)
        fail("the page is not self-contained: it holds '${outside}'")
    endif()
endforeach()

find_program(CHROMIUM NAMES chromium chromium-browser)
if(NOT CHROMIUM)
    if("$ENV{CI}" STREQUAL "true")
        fail("chromium is not installed (tools/install_toolchains.sh chromium)")
    endif()
    message("SKIPPED: chromium is not installed (tools/install_toolchains.sh chromium)")
    return()
endif()
# Chromium's sandbox refuses to run as root; a user's run keeps it.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(browser "${CHROMIUM}" --headless --disable-gpu --no-first-run --disable-background-networking
            --disable-component-update --disable-sync --hide-scrollbars
            "--user-data-dir=${WORK}/profile" --enable-logging=stderr --v=0)
if(uid STREQUAL "0")
    list(APPEND browser --no-sandbox)
endif()

execute_process(COMMAND ${browser} --dump-dom "file://${page}" RESULT_VARIABLE code
                OUTPUT_VARIABLE dom ERROR_VARIABLE log TIMEOUT 120)
if(NOT code EQUAL 0)
    fail("chromium --dump-dom exited ${code}\n${log}")
endif()
# Every console message (an error, an uncaught exception, a refused load) is logged as CONSOLE.
if(log MATCHES "[^\n]*:CONSOLE[^\n]*")
    fail("the page logged to the console: ${CMAKE_MATCH_0}")
endif()
if(NOT dom MATCHES "<p id=\"verdict\" class=\"verdict ${VERDICT}\">")
    fail("the rendered page has no verdict '${VERDICT}'\n${dom}")
endif()
string(REPLACE "|" ";" parts "${PARTS}")
foreach(part IN LISTS parts)
    if(NOT dom MATCHES "id=\"${part}\"")
        fail("the rendered page has no element '${part}'")
    endif()
endforeach()
# The map of each text is drawn: a cell for each of the 64 bytes on both sides of both texts.
string(REGEX MATCHALL "<rect class=\"(read|beyond|allowed|unread)\"" cells "${dom}")
list(LENGTH cells cell_count)
if(NOT dom MATCHES "<svg[^>]*aria-label=\"bytes read around the source\"" OR
   NOT cell_count EQUAL 256)
    fail("the rendered page has no map of the bytes read (${cell_count} byte cells)")
endif()
# The path is shown as text: its planted element is not an element of the page.
if(dom MATCHES "<b id=\"planted\"" OR NOT dom MATCHES "lib&lt;b id=\"planted\"&gt;&amp;'")
    fail("the library's path is not shown as escaped text")
endif()

execute_process(COMMAND ${browser} --window-size=1000,1400 "--screenshot=${WORK}/report.png"
                        "file://${page}"
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE log TIMEOUT 120)
if(NOT code EQUAL 0 OR NOT EXISTS "${WORK}/report.png")
    fail("chromium --screenshot drew nothing (exit ${code})\n${log}")
endif()
file(READ "${WORK}/report.png" signature LIMIT 8 HEX)
file(SIZE "${WORK}/report.png" png_bytes)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR png_bytes LESS 10000)
    fail("the screenshot is not a drawn PNG (${png_bytes} bytes)")
endif()
