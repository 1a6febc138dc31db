# Runs the sample generator and checks that it reproduces the committed sample byte for byte.
#   cmake -DGENERATOR=<program> -DSAMPLE=<committed file> -DOUTPUT=<file to write> -P CheckSample.cmake
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the sample generator failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${SAMPLE}
                RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "${OUTPUT} differs from the committed sample ${SAMPLE}")
endif()
message(STATUS "the generator reproduces ${SAMPLE}")
