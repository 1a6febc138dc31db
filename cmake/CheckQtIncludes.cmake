# Fails when a Qt header is included outside the folders allowed to use Qt:
# any */ui/ folder (platform/ui/ included), apps/ and tests/ui/.
#   cmake -DROOT=<tree> -P CheckQtIncludes.cmake
# Every offending include is printed as <path>:<line>: <text>.
cmake_policy(SET CMP0007 NEW)
if(NOT ROOT)
    message(FATAL_ERROR "ROOT is not set")
endif()

file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
    ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp)

set(offences "")
foreach(source IN LISTS sources)
    if(source MATCHES "/ui/" OR source MATCHES "^tests/ui/"
       OR source MATCHES "^apps/" OR source MATCHES "^tests/data/")
        continue()
    endif()
    # Split into lines by hand: list separators and brackets in C++ must not count.
    file(READ ${ROOT}/${source} content)
    string(REPLACE ";" "<semicolon>" content "${content}")
    string(REPLACE "[" "<open>" content "${content}")
    string(REPLACE "]" "<close>" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](Qt[A-Za-z]*/)?Q[A-Za-z]*(\\.h)?[>\"]")
            string(APPEND offences "${ROOT}/${source}:${number}: ${line}\n")
        endif()
    endforeach()
endforeach()

if(offences)
    # Printed as they stand (an error message would be word-wrapped), then the failure.
    message(NOTICE "${offences}")
    message(FATAL_ERROR "Qt headers included outside */ui/, apps/ and tests/ui/ (listed above)")
endif()
message(STATUS "No Qt header outside the Qt folders")
