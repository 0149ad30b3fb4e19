# springline_module(NAME DIR [DEPS ...] [PRIVATE_DEPS ...])
# Builds one engine or game module as a static library from the .cpp files under DIR.
# Headers are included from the repository root ("engine/core/SceneObject.h").
function(springline_module NAME DIR)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(NOT _srcs)
    # A module of headers only.
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${M_DEPS} ${M_PRIVATE_DEPS})
    return()
  endif()
  add_library(${NAME} STATIC ${_srcs})
  target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  springline_warnings(${NAME})
  springline_pch(${NAME})
endfunction()

# The heavy headers almost every file of ours pulls in (the JSON reader through the field
# registry above all) are parsed once per build, not once per file: one precompiled header
# for the game's libraries and programs, and one more with GoogleTest for the test
# programs. Every target reuses one of the two (a GCC precompiled header is over 100 MB, so
# one per target made a build folder several gigabytes). A reused header must be built with
# the flags of its users, so the two donors link the same libraries the users do, and
# -Winvalid-pch turns a header that does not fit into a warning instead of a silent slow
# build.
set(SPRINGLINE_PCH_HEADERS
  <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/format.h>
  <algorithm> <functional> <map> <memory> <string> <unordered_map> <vector>)

function(springline_pch_donor NAME)
  set(_src ${CMAKE_BINARY_DIR}/${NAME}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// Builds the shared precompiled header; nothing else.\n")
  endif()
  add_library(${NAME} OBJECT ${_src})
  target_link_libraries(${NAME} PRIVATE nlohmann_json::nlohmann_json glm::glm spdlog::spdlog fmt::fmt
                                        Threads::Threads ${ARGN})
  springline_warnings(${NAME})
endfunction()

# springline_pch(TARGET [test]): TARGET reuses the shared header (the test one with "test").
function(springline_pch TARGET)
  if(SPRINGLINE_NO_PCH)
    return()
  endif()
  if(ARGN STREQUAL "test")
    set(_donor springline_pch_test)
    if(NOT TARGET ${_donor})
      springline_pch_donor(${_donor} GTest::gtest GTest::gmock)
      target_precompile_headers(${_donor} PRIVATE ${SPRINGLINE_PCH_HEADERS} <gtest/gtest.h>)
    endif()
  else()
    set(_donor springline_pch_lib)
    if(NOT TARGET ${_donor})
      springline_pch_donor(${_donor})
      target_precompile_headers(${_donor} PRIVATE ${SPRINGLINE_PCH_HEADERS})
    endif()
  endif()
  target_precompile_headers(${TARGET} REUSE_FROM ${_donor})
endfunction()

# Every preset builds without a warning; CI (./run-tests) makes them errors so a new one
# stops the run instead of scrolling by.
option(SPRINGLINE_WERROR "Treat compiler warnings as errors" OFF)
function(springline_warnings TARGET)
  target_compile_options(${TARGET} PRIVATE -Wall -Wextra -Winvalid-pch $<$<BOOL:${SPRINGLINE_WERROR}>:-Werror>)
endfunction()

# A build that compiles every test program once and runs it once (the ci and fuzz presets)
# compiles each program as one file: the headers a test file includes are mostly the same
# across the program, and reading them is most of a test file's compile time.
option(SPRINGLINE_TEST_UNITY "Compile each test program as one translation unit" OFF)
function(springline_test_unity TARGET)
  if(SPRINGLINE_TEST_UNITY)
    set_target_properties(${TARGET} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    # A test file's fixtures live in its anonymous namespace; gcc warns about that only
    # because the one file now includes the others.
    target_compile_options(${TARGET} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# springline_test(NAME LABEL DIR DEPS...) : one GoogleTest program from DIR/*.cpp
function(springline_test NAME LABEL DIR)
  if(LABEL STREQUAL "engine" AND NOT SPRINGLINE_BUILD_ENGINE_TESTS)
    return()
  endif()
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${NAME} ${_srcs})
  target_link_libraries(${NAME} PRIVATE ${ARGN} GTest::gtest springline_test_main GTest::gmock Threads::Threads)
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${NAME} PRIVATE
    SPRINGLINE_CONTENT_DIR="${SPRINGLINE_CONTENT_DIR}"
    SPRINGLINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SPRINGLINE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  springline_warnings(${NAME})
  springline_pch(${NAME} test)
  springline_test_unity(${NAME})
  # The sanitizer build builds and runs only the engine's unit tests.
  if(LABEL STREQUAL "engine")
    add_dependencies(springline_engine_unit_tests ${NAME})
  endif()
  gtest_discover_tests(${NAME} PROPERTIES LABELS ${LABEL} DISCOVERY_TIMEOUT 60)
endfunction()

# How a test runs a program on a display of its own. The server is kept up when its last
# client leaves (-noreset): otherwise a test that closes its window and opens the next one
# connects while the server is resetting, and on a busy machine that connection fails (SDL
# then finds only its offscreen driver).
set(SPRINGLINE_XVFB_RUN xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
