# Fails when the shared engine library holds a fused multiply-add instruction (x86 FMA3 or
# FMA4, or the AArch64 fused forms): the engine's two paths round alike only while every
# multiply and every add is rounded on its own.
#   cmake -DLIBRARY=<liborvintalib.so> -DOBJDUMP=<objdump> -P CheckNoFusedMultiplyAdd.cmake
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIBRARY}
                OUTPUT_VARIABLE code RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[ \t](vfn?m(add|sub)[0-9a-z]*|fn?m(add|sub) )[^\n]*" fused "${code}")
if(fused)
    list(LENGTH fused count)
    list(GET fused 0 first)
    message(FATAL_ERROR "liborvintalib holds ${count} fused multiply-add instructions, "
                        "the first: ${first}")
endif()
message(STATUS "liborvintalib holds no fused multiply-add instruction")
