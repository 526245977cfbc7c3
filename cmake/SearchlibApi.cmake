# The names of searchlib's C interface, read from searchlib.h itself: the one list of what the
# shared library exports.
#
#   searchlib_api_names(<header> <names_var> <unmarked_var>)
#
# Sets <names_var> to the functions the header declares with SEARCHLIB_API, and <unmarked_var> to
# those it declares without it (which the shared library would then not export). A declaration
# is read as the text between two ";", "{" or "}" of the header once comments and preprocessor
# lines are dropped; its name is the identifier before its first "(".
function(searchlib_api_names header names_var unmarked_var)
    file(READ "${header}" text)
    # Comments out, then every preprocessor line (the macro's own definitions among them).
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
    string(REGEX REPLACE "//[^\n]*" " " text "${text}")
    string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\n" text "${text}")
    # Square brackets and semicolons would keep the declarations from becoming list items.
    string(REGEX REPLACE "[][]" "_" text "${text}")
    string(REGEX REPLACE "[;{}]" ";" declarations "${text}")
    set(names "")
    set(unmarked "")
    foreach(declaration IN LISTS declarations)
        if(declaration MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*\\(")
            set(name "${CMAKE_MATCH_1}")
            if(declaration MATCHES "(^|[^A-Za-z0-9_])SEARCHLIB_API[^A-Za-z0-9_]")
                list(APPEND names "${name}")
            else()
                list(APPEND unmarked "${name}")
            endif()
        endif()
    endforeach()
    set(${names_var} "${names}" PARENT_SCOPE)
    set(${unmarked_var} "${unmarked}" PARENT_SCOPE)
endfunction()
