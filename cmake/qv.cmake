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
