# SPDX-License-Identifier: MIT
# emscripten.cmake -- toolchain for the browser build with the system's emscripten (Debian's
# package puts it in /usr/share/emscripten): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
#
# Debian's emscripten keeps its prebuilt libraries (the GL emulation among them) in a frozen
# cache; it is used as it is. Its JavaScript optimiser needs Debian's acorn, which lives where
# this node does not look by itself.
find_program(WOBBLER_EM_CONFIG em-config)
set(emscriptenRoot "")
if(WOBBLER_EM_CONFIG)
  execute_process(COMMAND ${WOBBLER_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscriptenRoot
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT EXISTS "${emscriptenRoot}/cmake/Modules/Platform/Emscripten.cmake")
  set(emscriptenRoot /usr/share/emscripten)
endif()
if(NOT EXISTS "${emscriptenRoot}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten.cmake: no emscripten (looked for em-config and in "
                      "/usr/share/emscripten); Debian's package is emscripten")
endif()
include(${emscriptenRoot}/cmake/Modules/Platform/Emscripten.cmake)

if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
