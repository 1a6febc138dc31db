# Fails when the shared engine library exports a symbol of ours beyond its public API: the
# component Inversione2D, its events and the factory CreateComponent.
#   cmake -DLIBRARY=<liborvintalib.so> -DNM=<nm> -P CheckOrvintalibExports.cmake
execute_process(COMMAND ${NM} -DC --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(public 0)
set(offences "")
foreach(line IN LISTS lines)
    # The symbol's own name: what follows the address and type, up to its argument list.
    if(NOT line MATCHES "^[0-9a-f]+ [A-Za-z] (.*)$")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^(typeinfo name|typeinfo|vtable) for " "" name "${name}")
    if(NOT name MATCHES "^resivo::")
        continue()
    endif()
    if(name MATCHES "^resivo::(Inversione2D|Inversione2DEvents)::"
       OR name MATCHES "^resivo::(Inversione2D|Inversione2DEvents)$"
       OR name MATCHES "^resivo::CreateComponent\\(")
        math(EXPR public "${public} + 1")
    else()
        string(APPEND offences "  ${line}\n")
    endif()
endforeach()
if(offences)
    message(FATAL_ERROR "liborvintalib exports more than its public API:\n${offences}")
endif()
if(public LESS 3)
    message(FATAL_ERROR "liborvintalib does not export its public API")
endif()
message(STATUS "liborvintalib exports ${public} symbols of its public API and nothing else of ours")
