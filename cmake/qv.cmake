# Helpers shared by every subsystem's CMakeLists.txt.

# qv_library(<target> [QT] [SOURCES ...] [DEPS ...])
# A static library of every .cpp file in the calling folder (not its tests/)
# plus any extra SOURCES. Includes are written from the repository root.
function(qv_library target)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${target} STATIC ${srcs} ${A_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${A_DEPS})
endfunction()

# The environment every test runs in: no display, no sound card, and
# (through testsupport's main) temporary folders instead of the user's.
set(QV_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "SDL_AUDIODRIVER=dummy"
    "QV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "QV_BUILD_HOME=${CMAKE_BINARY_DIR}/home")

# Each test binary is one CTest entry by default: a process per binary is
# about six times faster than a process per test. Configure with
# -DQV_TEST_PER_CASE=ON to register every test on its own for debugging.
option(QV_TEST_PER_CASE "Register each GoogleTest case as its own CTest entry" OFF)

# Test files are most of a clean build. GoogleTest alone is about 73 k of
# their 88 k preprocessed lines, and debug information for their many small
# classes costs a third of their compile time. Each test binary therefore
# precompiles GoogleTest (and the Qt headers most of its files include) once,
# and keeps line tables only, which still give file and line in backtraces.
option(QV_TEST_PCH "Precompile GoogleTest and common Qt headers in each test binary" ON)
option(QV_TEST_FULL_DEBUG_INFO "Full debug information in test binaries (not line tables only)"
       OFF)

function(qv_test_build_settings target)
    set(srcs ${ARGN})
    if(NOT QV_TEST_FULL_DEBUG_INFO)
        target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-g1>)
    endif()
    list(LENGTH srcs files)
    # A binary of one or two files does not win back its header's compile.
    if(NOT QV_TEST_PCH OR files LESS 3)
        return()
    endif()
    # Qt headers that at least a third of the files include (and three at least).
    set(qt_headers)
    foreach(src IN LISTS srcs)
        file(STRINGS ${src} lines REGEX "^#include <Q[A-Za-z]+>")
        list(REMOVE_DUPLICATES lines)
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^#include <(Q[A-Za-z]+)>.*" "\\1" header "${line}")
            list(APPEND qt_headers ${header})
        endforeach()
    endforeach()
    set(pch <gtest/gtest.h>)
    if(qt_headers)
        set(seen ${qt_headers})
        list(REMOVE_DUPLICATES seen)
        foreach(header IN LISTS seen)
            set(count 0)
            foreach(h IN LISTS qt_headers)
                if(h STREQUAL header)
                    math(EXPR count "${count} + 1")
                endif()
            endforeach()
            math(EXPR share "${count} * 3")
            if(count GREATER_EQUAL 3 AND share GREATER_EQUAL files)
                list(APPEND pch <${header}>)
            endif()
        endforeach()
    endif()
    target_precompile_headers(${target} PRIVATE ${pch})
    # ccache caches files built with a precompiled header only when told
    # that the header's macros and time stamps need no check.
    get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
    if(launcher)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${launcher}")
    endif()
endfunction()

# qv_tests(<name> [DEPS ...] [SOURCES ...])
# One test binary <name>_tests from tests/*.cpp of the calling folder.
function(qv_tests name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(NOT srcs AND NOT A_SOURCES)
        return()
    endif()
    add_executable(${name}_tests ${srcs} ${A_SOURCES})
    set_target_properties(${name}_tests PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${A_DEPS} qv_testmain GTest::gmock)
    qv_test_build_settings(${name}_tests ${srcs})
    if(QV_TEST_PER_CASE)
        gtest_discover_tests(${name}_tests
            DISCOVERY_MODE PRE_TEST
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
            PROPERTIES ENVIRONMENT "${QV_TEST_ENV}")
    else()
        add_test(NAME ${name}_tests COMMAND ${name}_tests
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        set_tests_properties(${name}_tests PROPERTIES ENVIRONMENT "${QV_TEST_ENV}")
    endif()
endfunction()
