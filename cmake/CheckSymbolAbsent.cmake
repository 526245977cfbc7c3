# Fails if the linked program defines the symbol: a routine that a program must not carry (such as
# searchlib's InstrQV in searchbench, which carries the earlier one instead) stays out of it.
#
#   cmake -DNM=<nm> -DPROGRAM=<executable> -DSYMBOL=<name> -P CheckSymbolAbsent.cmake

execute_process(COMMAND "${NM}" --defined-only "${PROGRAM}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} ${PROGRAM} failed: ${errors}")
endif()
if(listing MATCHES "(^|\n)[0-9a-fA-F]+ [A-Za-z] ${SYMBOL}\n")
    message(FATAL_ERROR "${PROGRAM} defines ${SYMBOL}")
endif()
message(STATUS "${PROGRAM} does not define ${SYMBOL}")
