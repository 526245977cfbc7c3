# Fails if the object's code uses a vector register (XMM, YMM or ZMM) or lacks a CPUID: the check
# that a processor has SSE2 (support/requires_sse2.cpp) must itself run on one without SSE.
#
#   cmake -DOBJDUMP=<objdump> -DOBJECT=<object file> -P CheckNoVectorCode.cmake

execute_process(COMMAND "${OBJDUMP}" -d "${OBJECT}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -d ${OBJECT} failed: ${errors}")
endif()
if(NOT listing MATCHES "\tcpuid")
    message(FATAL_ERROR "${OBJECT} holds no CPUID: the check is not compiled in")
endif()
string(REGEX MATCH "[^\n]*%[xyz]mm[0-9]+[^\n]*" vector_line "${listing}")
if(vector_line)
    message(FATAL_ERROR "${OBJECT} uses a vector register:\n${vector_line}")
endif()
message(STATUS "${OBJECT}: CPUID and no vector register")
