find_package(GTest REQUIRED)
include(GoogleTest)

# resivo_add_test(<module> SOURCES ... [LINKS ...] [COMMA_LOCALE] [MAIN <target>])
#
# Adds the GoogleTest executable test_<module>, registered with CTest. Every test
# carries the module's name as its label, runs with the offscreen Qt platform and
# finds the shared instrument samples through RESIVO_SAMPLES. With COMMA_LOCALE the
# whole program runs once more under it_IT.UTF-8 (made by test.sh in the build tree),
# and is skipped with its reason when that locale is missing. MAIN names another library
# holding main() (the window tests use one that makes the QApplication).
function(resivo_add_test module)
    cmake_parse_arguments(ARG "COMMA_LOCALE" "MAIN" "SOURCES;LINKS" ${ARGN})
    if(NOT ARG_MAIN)
        set(ARG_MAIN resivo_test_main)
    endif()
    set(target test_${module})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} ${ARG_MAIN} GTest::gtest GTest::gmock)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src
                                                 ${PROJECT_SOURCE_DIR}/tests)
    # The shared test main also sets QT_QPA_PLATFORM and RESIVO_SAMPLES when they are unset.
    target_compile_definitions(${target} PRIVATE
        RESIVO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
    # Test bodies may take their own flags after the build's (the sanitizer build compiles
    # them unoptimised: their expanded assertions cost far more to optimise than to run,
    # while the code under test keeps the build's optimisation).
    if(RESIVO_TEST_CXX_FLAGS)
        separate_arguments(test_flags UNIX_COMMAND "${RESIVO_TEST_CXX_FLAGS}")
        target_compile_options(${target} PRIVATE ${test_flags})
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            LABELS ${module}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(ARG_COMMA_LOCALE)
        # This run repeats every test in one process for the number rules; leaks are checked
        # by each test's own run above. The leak checker's stop of all threads at the exit of
        # a process that ran hundreds of window tests has itself crashed ("Tracer caught
        # signal 11") after every test had passed, so it is left out of this run.
        add_test(NAME ${module}_under_comma_locale COMMAND ${target})
        set_tests_properties(${module}_under_comma_locale PROPERTIES
            LABELS ${module}
            SKIP_RETURN_CODE 77
            ENVIRONMENT "RESIVO_COMMA_LOCALE=1;LC_ALL=it_IT.UTF-8;LOCPATH=${PROJECT_BINARY_DIR}/locale;ASAN_OPTIONS=detect_leaks=0")
    endif()
endfunction()
