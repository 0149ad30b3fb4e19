# Run at every build (cmake -P): writes the version line of the springline executable,
# with the commit it was built from when the source is a git checkout. The file is
# rewritten only when the line changes, so an unchanged tree relinks nothing.
#   -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=...
set(_line "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12 --exclude "*"
                  OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
  if(_rc EQUAL 0 AND _commit)
    set(_line "${VERSION} (git ${_commit})")
  endif()
endif()
set(_text "// Written by cmake/WriteBuildInfo.cmake at build time.\n#pragma once\n#define SPRINGLINE_VERSION_LINE \"${_line}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUTPUT}" "${_text}")
endif()
