# resivo_add_module(<module> [UI] SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
#
# Adds the library target resivo_<module> (resivo_<module>_ui with UI, run through moc).
# Includes are rooted at src/. A core module must stay free of Qt: naming a Qt target stops
# the configuration.
function(resivo_add_module module)
    cmake_parse_arguments(ARG "UI" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
    if(ARG_UI)
        set(target resivo_${module}_ui)
    else()
        set(target resivo_${module})
        foreach(link IN LISTS ARG_PUBLIC_LINKS ARG_PRIVATE_LINKS)
            if(link MATCHES "^Qt" OR link MATCHES "_ui$")
                message(FATAL_ERROR
                    "Core module ${target} must not link ${link}: only ui targets may use Qt")
            endif()
        endforeach()
    endif()
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    if(ARG_UI)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
endfunction()
