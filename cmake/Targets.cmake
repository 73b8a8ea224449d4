# The kinds of target in the tree. Each function takes:
#   SOURCES  files, or folders whose .cpp files are all taken (default: the current folder)
#   EXCLUDE  files or folders to leave out
#   LINKS    the libraries that the target may use

# The folder that is ready to run.
set(ZARN_STAGE_DIR ${PROJECT_BINARY_DIR}/stage)
# Programs and libraries that only the tests use.
set(ZARN_TEST_BIN_DIR ${PROJECT_BINARY_DIR}/testbin)
file(MAKE_DIRECTORY ${ZARN_STAGE_DIR} ${ZARN_TEST_BIN_DIR})

# Adds each of the folders that has a CMakeLists.txt, and looks deeper in those that have none.
function(zarn_add_folders)
    foreach(folder IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH folder)
        file(GLOB listing CONFIGURE_DEPENDS ${folder}/CMakeLists.txt)
        if(listing)
            add_subdirectory(${folder})
        elseif(IS_DIRECTORY ${folder})
            file(GLOB children CONFIGURE_DEPENDS ${folder}/*)
            zarn_add_folders(${children})
        endif()
    endforeach()
endfunction()

function(zarn_expand_sources result)
    set(files)
    foreach(path IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH path NORMALIZE)
        if(path MATCHES "\\.(cpp|rc)$")
            list(APPEND files ${path})
        else()
            string(REGEX REPLACE "/$" "" path ${path})
            file(GLOB_RECURSE found CONFIGURE_DEPENDS ${path}/*.cpp)
            list(APPEND files ${found})
        endif()
    endforeach()
    set(${result} ${files} PARENT_SCOPE)
endfunction()

function(zarn_fill_target name)
    cmake_parse_arguments(arg "" "" "SOURCES;EXCLUDE;LINKS" ${ARGN})
    if(NOT arg_SOURCES)
        set(arg_SOURCES .)
    endif()
    zarn_expand_sources(sources ${arg_SOURCES})
    zarn_expand_sources(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${excluded} "")
    target_sources(${name} PRIVATE ${sources})
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()

# A static library. Libraries may link each other in a cycle.
function(zarn_library name)
    add_library(${name} STATIC)
    zarn_fill_target(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
endfunction()

# A program in the stage folder.
function(zarn_program name)
    add_executable(${name})
    zarn_fill_target(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZARN_STAGE_DIR})
endfunction()

# A library that is loaded at run time, in the stage folder. Its entry points must be among its own SOURCES.
function(zarn_module name)
    add_library(${name} MODULE)
    zarn_fill_target(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${ZARN_STAGE_DIR})
    if(NOT ZARN_FUZZ)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# A program that the system tests run.
function(zarn_test_program name)
    zarn_program(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZARN_TEST_BIN_DIR})
endfunction()

# A library that a test loads.
function(zarn_test_module name)
    zarn_module(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ZARN_TEST_BIN_DIR})
endfunction()

# A GoogleTest program. It runs in the build folder, where "stage" and "testbin" are.
function(zarn_unit_test name)
    zarn_test_program(${name} ${ARGN})
    target_link_libraries(${name} PUBLIC GTest::gmock_main)
    # Optimising test bodies costs far more time than it saves.
    target_compile_options(${name} PRIVATE -O0)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# A Google Benchmark program, run in the build folder by scripts/bench.
function(zarn_benchmark name)
    zarn_test_program(${name} ${ARGN})
    target_link_libraries(${name} PUBLIC benchmark::benchmark_main)
endfunction()

# A fuzz target: <name>.cpp defines LLVMFuzzerTestOneInput, and corpus/<name>/ holds its inputs.
# The "fuzz" preset links libFuzzer; the others link a driver that replays the corpus.
function(zarn_fuzzer name)
    zarn_test_program(${name} SOURCES ${name}.cpp ${ARGN})
    if(ZARN_FUZZ)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${name} PUBLIC fuzz_replay)
        add_test(NAME ${name} COMMAND ${name} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name}
                 WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    endif()
endfunction()
