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
# registry above all) are parsed once per target instead of once per file.
function(springline_pch TARGET)
  if(SPRINGLINE_NO_PCH)
    return()
  endif()
  target_precompile_headers(${TARGET} PRIVATE
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/format.h>
    <algorithm> <functional> <map> <memory> <string> <unordered_map> <vector> ${ARGN})
endfunction()

function(springline_warnings TARGET)
  target_compile_options(${TARGET} PRIVATE -Wall -Wextra)
endfunction()

# springline_test(NAME LABEL DIR DEPS...) : one GoogleTest program from DIR/*.cpp
function(springline_test NAME LABEL DIR)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${NAME} ${_srcs})
  target_link_libraries(${NAME} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${NAME} PRIVATE
    SPRINGLINE_CONTENT_DIR="${SPRINGLINE_CONTENT_DIR}"
    SPRINGLINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SPRINGLINE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  springline_warnings(${NAME})
  springline_pch(${NAME} <gtest/gtest.h>)
  # The sanitizer build builds and runs only the engine's unit tests.
  if(LABEL STREQUAL "engine")
    add_dependencies(springline_engine_unit_tests ${NAME})
  endif()
  gtest_discover_tests(${NAME} PROPERTIES LABELS ${LABEL} DISCOVERY_TIMEOUT 60)
endfunction()
