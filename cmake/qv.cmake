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
# classes costs a third of their compile time. The test binaries therefore
# precompile GoogleTest, once for all of them (a binary whose files mostly
# include some Qt headers precompiles those with it on its own), and keep
# line tables only, which still give file and line in backtraces.
# The test files compile at -Og: the code under test keeps the libraries'
# flags, and -Og generates code about a third faster than -O2 while
# backtraces and a debugger's view of a failing test get clearer.
option(QV_TEST_PCH "Precompile GoogleTest and common Qt headers in each test binary" ON)
option(QV_TEST_FULL_DEBUG_INFO "Full debug information in test binaries (not line tables only)"
       OFF)
option(QV_TEST_OPTIMIZE "Optimise test files at -O2 like the libraries (not -Og)" OFF)
# Most of a test file's compile is the headers and templates every test file
# of its binary shares: compiled in batches (one translation unit that
# includes a few test files), a binary costs about a third. Diagnostics still
# name the test file and line. Test files keep their helpers file-local under
# the same names (Summary, Creatures, kForest ...), so no two files that
# define a name at the top of a namespace go into one batch (see
# qv_unity_groups); a file listed after SEPARATE in qv_tests is compiled alone.
option(QV_TEST_UNITY "Compile each test binary's files in batches" ON)
set(QV_TEST_UNITY_BATCH 8 CACHE STRING "Test files in one batch of a test binary")

# The names `file` declares at the start of a line (the top of a namespace,
# as the project's files are formatted): classes, aliases, using-declarations,
# functions, variables and macros, into `out` (a using-declaration as
# "name@using qualified::name").
function(qv_top_level_names file out)
    set(id "[A-Za-z_][A-Za-z0-9_]*")
    # A list of constants may go on over several lines ("kA = 1, kB = 2,"),
    # and a line may declare several: every "kName =" after a comma or at
    # the start of a continued line counts, wherever it stands.
    file(STRINGS ${file} lines REGEX "^[A-Za-z_#]")
    file(STRINGS ${file} constants REGEX "(^|,) *k[A-Z][A-Za-z0-9_]* *=")
    set(names)
    foreach(line IN LISTS constants)
        string(REGEX MATCHALL "(^|,) *k[A-Z][A-Za-z0-9_]* *=" found "${line}")
        foreach(f IN LISTS found)
            string(REGEX REPLACE "^,? *(k[A-Za-z0-9_]+) *=$" "\\1" f "${f}")
            list(APPEND names ${f})
        endforeach()
    endforeach()
    foreach(line IN LISTS lines)
        if(line MATCHES "^(namespace|using namespace|TEST|TYPED_TEST|INSTANTIATE_|REGISTER_|#include|#pragma|#if|#endif|#else|#undef|return)")
            continue()
        endif()
        if(line MATCHES "^#define (${id})")
            list(APPEND names ${CMAKE_MATCH_1})
        elseif(line MATCHES "^(template *<.*> *)?(class|struct|union|enum class|enum) +(\\[\\[[^]]*\\]\\] +)?(${id})")
            list(APPEND names ${CMAKE_MATCH_4})
        elseif(line MATCHES "^using (${id}) *= *([^;]*);")
            # The same alias in two files is one declaration.
            list(APPEND names "${CMAKE_MATCH_1}@using = ${CMAKE_MATCH_2}")
        elseif(line MATCHES "^using ([A-Za-z0-9_:]*::(${id})) *;")
            # The same declaration in two files names one thing.
            list(APPEND names "${CMAKE_MATCH_2}@using ${CMAKE_MATCH_1}")
        elseif(line MATCHES "^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&](${id}) *(\\(|=|;|\\{|\\[)")
            list(APPEND names ${CMAKE_MATCH_1})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# The top-level names of a test file and of the test headers it includes
# (tests/ folders and testsupport/, followed through each other), each as
# name@file, so that two files that share a header do not clash over it.
function(qv_test_names file out)
    string(MD5 key "${file}")
    get_property(known GLOBAL PROPERTY QV_TEST_NAMES_${key} SET)
    if(known)
        get_property(names GLOBAL PROPERTY QV_TEST_NAMES_${key})
        set(${out} ${names} PARENT_SCOPE)
        return()
    endif()
    # An include cycle ends here.
    set_property(GLOBAL PROPERTY QV_TEST_NAMES_${key} "")
    file(RELATIVE_PATH stem ${PROJECT_SOURCE_DIR} ${file})
    qv_top_level_names(${file} own)
    set(names)
    foreach(name IN LISTS own)
        if(name MATCHES "@")
            list(APPEND names "${name}")
        else()
            list(APPEND names "${name}@${stem}")
        endif()
    endforeach()
    file(STRINGS ${file} includes REGEX "^#include \"([^\"]*/tests/[^\"]*|testsupport/[^\"]*)\"")
    foreach(line IN LISTS includes)
        if(line MATCHES "^#include \"([^\"]+)\"" AND EXISTS ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1})
            qv_test_names(${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1} sub)
            list(APPEND names ${sub})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set_property(GLOBAL PROPERTY QV_TEST_NAMES_${key} "${names}")
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# Puts `srcs` into unity groups of at most `batch` files (UNITY_GROUP), each
# file into the first group that has room and where none of its names means
# something else: a name defined by two files or headers clashes, and so does
# a using-declaration with a file's own definition of the name. Configure
# with -DQV_UNITY_DEBUG=ON to see why files were kept apart.
function(qv_unity_groups target batch)
    set(srcs ${ARGN})
    set(groups 0)
    foreach(src IN LISTS srcs)
        qv_test_names(${src} tagged)
        set(g 0)
        set(placed OFF)
        while(g LESS groups)
            list(LENGTH group_${g}_files n)
            if(n LESS batch)
                set(clash OFF)
                foreach(t IN LISTS tagged)
                    string(REGEX REPLACE "@.*" "" name "${t}")
                    if(t MATCHES "@using ")
                        if(name IN_LIST group_${g}_own)
                            set(clash ON)
                        endif()
                    elseif(name IN_LIST group_${g}_defined AND NOT t IN_LIST group_${g}_tagged)
                        set(clash ON)
                    elseif(t MATCHES "\\.cpp$" AND name IN_LIST group_${g}_using)
                        set(clash ON)
                    endif()
                    if(clash)
                        if(QV_UNITY_DEBUG)
                            message(STATUS "unity ${target}: ${src} ${t} clashes in group ${g}")
                        endif()
                        break()
                    endif()
                endforeach()
                if(NOT clash)
                    set(placed ON)
                    break()
                endif()
            endif()
            math(EXPR g "${g} + 1")
        endwhile()
        if(NOT placed)
            set(g ${groups})
            math(EXPR groups "${groups} + 1")
        endif()
        list(APPEND group_${g}_files ${src})
        foreach(t IN LISTS tagged)
            string(REGEX REPLACE "@.*" "" name "${t}")
            list(APPEND group_${g}_tagged ${t})
            if(t MATCHES "@using ")
                list(APPEND group_${g}_using ${name})
            else()
                list(APPEND group_${g}_defined ${name})
                if(t MATCHES "\\.cpp$")
                    list(APPEND group_${g}_own ${name})
                endif()
            endif()
        endforeach()
        set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP
            "${target}_${g}")
    endforeach()
endfunction()

# Every top-level name of the project headers `file` includes, followed
# through the headers they include (remembered for the whole configure run).
function(qv_reached_names file out)
    string(MD5 key "${file}")
    get_property(known GLOBAL PROPERTY QV_REACHED_${key} SET)
    if(known)
        get_property(names GLOBAL PROPERTY QV_REACHED_${key})
        set(${out} ${names} PARENT_SCOPE)
        return()
    endif()
    # An include cycle ends here.
    set_property(GLOBAL PROPERTY QV_REACHED_${key} "")
    set(names)
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
        if(line MATCHES "^#include \"([^\"]+)\"" AND EXISTS ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1})
            set(header ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1})
            qv_top_level_names(${header} own)
            qv_reached_names(${header} sub)
            list(APPEND names ${own} ${sub})
        endif()
    endforeach()
    list(TRANSFORM names REPLACE "@.*" "")
    list(REMOVE_DUPLICATES names)
    set_property(GLOBAL PROPERTY QV_REACHED_${key} "${names}")
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# Unity groups of at most `batch` library files (UNITY_GROUP). A file's own
# names (those no header it includes declares: its file-local helpers) must
# not be defined by another file of the group nor declared by a header that
# another file includes; a file that defines a macro or has options of its
# own is compiled alone, and so is one with a using-directive at the top of
# a namespace, which would reach into the files after it.
function(qv_library_unity_groups target batch)
    set(srcs ${ARGN})
    set(groups 0)
    foreach(src IN LISTS srcs)
        get_source_file_property(opts ${src} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
        file(STRINGS ${src} macros REGEX "^(#define |using namespace )")
        if(opts OR macros)
            set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES
                SKIP_UNITY_BUILD_INCLUSION ON)
            continue()
        endif()
        qv_top_level_names(${src} own)
        qv_reached_names(${src} reached)
        set(local)
        foreach(name IN LISTS own)
            if(NOT name MATCHES "@" AND NOT name IN_LIST reached)
                list(APPEND local ${name})
            endif()
        endforeach()
        set(g 0)
        set(placed OFF)
        while(g LESS groups)
            list(LENGTH group_${g}_files n)
            if(n LESS batch)
                set(clash OFF)
                foreach(name IN LISTS local)
                    if(name IN_LIST group_${g}_local OR name IN_LIST group_${g}_reached)
                        set(clash ON)
                        break()
                    endif()
                endforeach()
                if(NOT clash)
                    foreach(name IN LISTS group_${g}_local)
                        if(name IN_LIST reached)
                            set(clash ON)
                            break()
                        endif()
                    endforeach()
                endif()
                if(NOT clash)
                    set(placed ON)
                    break()
                endif()
            endif()
            math(EXPR g "${g} + 1")
        endwhile()
        if(NOT placed)
            set(g ${groups})
            math(EXPR groups "${groups} + 1")
        endif()
        list(APPEND group_${g}_files ${src})
        list(APPEND group_${g}_local ${local})
        list(APPEND group_${g}_reached ${reached})
        list(REMOVE_DUPLICATES group_${g}_reached)
        set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP
            "${target}_${g}")
    endforeach()
endfunction()

function(qv_test_flags target)
    if(NOT QV_TEST_FULL_DEBUG_INFO)
        target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-g1>)
    endif()
    if(NOT QV_TEST_OPTIMIZE AND NOT QV_SANITIZE)
        target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
    endif()
endfunction()

# ccache caches files built with a precompiled header only when told that
# the header's macros and time stamps need no check.
function(qv_pch_launcher target)
    get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
    if(launcher)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${launcher}")
    endif()
endfunction()

# Most test binaries precompile GoogleTest alone: that header is compiled
# once, by qv_test_pch, with the test files' flags, and each of them reuses
# it (GCC takes it only with the same flags, and -Winvalid-pch, which CMake
# adds, says when it does not). Test files compile -fPIC like Qt's users,
# and all define _REENTRANT like SDL's users (glibc's headers test it; with
# _GNU_SOURCE, which g++ defines, it changes nothing).
if(QV_TEST_PCH)
    file(WRITE ${CMAKE_BINARY_DIR}/qv_test_pch.cpp "")
    add_library(qv_test_pch OBJECT ${CMAKE_BINARY_DIR}/qv_test_pch.cpp)
    target_link_libraries(qv_test_pch PRIVATE GTest::gmock)
    target_compile_definitions(qv_test_pch PRIVATE _REENTRANT)
    qv_test_flags(qv_test_pch)
    target_precompile_headers(qv_test_pch PRIVATE <gtest/gtest.h>)
    qv_pch_launcher(qv_test_pch)
endif()

function(qv_test_build_settings target)
    set(srcs ${ARGN})
    qv_test_flags(${target})
    if(NOT QV_TEST_PCH)
        return()
    endif()
    list(LENGTH srcs files)
    # A binary of one or two files does not win back a header of its own.
    if(files LESS 3)
        qv_shared_test_pch(${target})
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
    if(pch STREQUAL "<gtest/gtest.h>")
        qv_shared_test_pch(${target})
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${pch})
    qv_pch_launcher(${target})
endfunction()

function(qv_shared_test_pch target)
    target_precompile_headers(${target} REUSE_FROM qv_test_pch)
    target_compile_options(${target} PRIVATE -fPIC)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    qv_pch_launcher(${target})
endfunction()

# qv_tests(<name> [DEPS ...] [SOURCES ...] [SEPARATE ...] [SHARDS n] [COST seconds])
# One test binary <name>_tests from tests/*.cpp of the calling folder.
# SHARDS: the binary's tests run as n CTest entries <name>_tests_<i>of<n>
# (GoogleTest's sharding), so that a parallel run keeps its cores busy to
# the end. COST: the binary's usual seconds, so that a run without cost data
# of its own still starts the longest entries first.
function(qv_tests name)
    cmake_parse_arguments(A "" "SHARDS;COST" "SOURCES;DEPS;SEPARATE" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(NOT srcs AND NOT A_SOURCES)
        return()
    endif()
    add_executable(${name}_tests ${srcs} ${A_SOURCES})
    set_target_properties(${name}_tests PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${A_DEPS} qv_testmain GTest::gmock)
    qv_test_build_settings(${name}_tests ${srcs})
    if(QV_TEST_UNITY)
        set_target_properties(${name}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
        set(batched)
        foreach(src IN LISTS srcs A_SOURCES)
            if(NOT src MATCHES "\\.cpp$" OR src MATCHES "^\\$<")
                continue()
            endif()
            get_filename_component(abs ${src} ABSOLUTE)
            list(FIND A_SEPARATE ${src} alone)
            if(alone EQUAL -1)
                list(APPEND batched ${abs})
            endif()
        endforeach()
        qv_unity_groups(${name}_tests ${QV_TEST_UNITY_BATCH} ${batched})
    endif()
    if(QV_TEST_PER_CASE)
        gtest_discover_tests(${name}_tests
            DISCOVERY_MODE PRE_TEST
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
            PROPERTIES ENVIRONMENT "${QV_TEST_ENV}")
    elseif(A_SHARDS GREATER 1)
        math(EXPR last "${A_SHARDS} - 1")
        foreach(index RANGE ${last})
            math(EXPR number "${index} + 1")
            set(test ${name}_tests_${number}of${A_SHARDS})
            add_test(NAME ${test} COMMAND ${name}_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
            set_tests_properties(${test} PROPERTIES ENVIRONMENT
                "${QV_TEST_ENV};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${index}")
            if(A_COST)
                math(EXPR cost "${A_COST} / ${A_SHARDS}")
                set_tests_properties(${test} PROPERTIES COST ${cost})
            endif()
        endforeach()
    else()
        add_test(NAME ${name}_tests COMMAND ${name}_tests
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        set_tests_properties(${name}_tests PROPERTIES ENVIRONMENT "${QV_TEST_ENV}")
        if(A_COST)
            set_tests_properties(${name}_tests PROPERTIES COST ${A_COST})
        endif()
    endif()
endfunction()

# Build settings of every library below `dir`, applied once all targets are
# defined, so that libraries added with add_library directly get them too.
# The card libraries keep line tables only (-g1): full debug information of
# their deep template stacks is a sixth of their compile time and most of
# their objects' size, and line tables still give function, file and line
# in backtraces. Configure with -DQV_CARDS_FULL_DEBUG_INFO=ON for full.
option(QV_CARDS_FULL_DEBUG_INFO "Full debug information in the card libraries" OFF)
# Libraries compile in unity groups too. A window library's file parses
# about 40 k lines of Qt Widgets before its own code, a rules or card file
# about 55 k lines of the standard library: most of their compile time,
# which a group pays once (eight model files: 16 s alone, 6 s as a group).
option(QV_LIBRARY_UNITY "Compile the libraries' files in groups" ON)
function(qv_library_build_settings dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        get_target_property(src_dir ${t} SOURCE_DIR)
        if(type STREQUAL "STATIC_LIBRARY" AND src_dir MATCHES "^${PROJECT_SOURCE_DIR}/cards(/|$)"
           AND NOT QV_CARDS_FULL_DEBUG_INFO)
            target_compile_options(${t} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-g1>)
        endif()
        if(QV_LIBRARY_UNITY AND type STREQUAL "STATIC_LIBRARY")
            get_target_property(srcs ${t} SOURCES)
            set(files)
            foreach(s IN LISTS srcs)
                if(s MATCHES "\\.cpp$" AND NOT s MATCHES "^\\$<")
                    get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${src_dir})
                    list(APPEND files ${abs})
                endif()
            endforeach()
            list(LENGTH files count)
            if(count GREATER 1)
                set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
                qv_library_unity_groups(${t} ${QV_TEST_UNITY_BATCH} ${files})
            endif()
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        qv_library_build_settings(${sub})
    endforeach()
endfunction()
