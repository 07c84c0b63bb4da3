# SPDX-License-Identifier: MIT
# web.cmake -- the game as a static web page (CMake with cmake/emscripten.cmake as toolchain):
# the page, the program (wobbler.js and wobbler.wasm) and data/ packed beside it (wobbler.data)
# clang counts sign changes as conversions; the desktop build (gcc) does not.
add_compile_options(-Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)

# The game without its desktop entry and without the tools' model writer; the browser's own
# entry and the GL, SDL and mixer gaps of emscripten in their place.
file(GLOB webSources CONFIGURE_DEPENDS src/assets/*.cpp src/game/*.cpp src/web/*.cpp)
list(REMOVE_ITEM webSources ${CMAKE_SOURCE_DIR}/src/game/main.cpp
     ${CMAKE_SOURCE_DIR}/src/assets/fm1writer.cpp)
add_executable(wobbler ${webSources})
target_include_directories(wobbler PRIVATE src/assets src/game src/web)

set(webLibrary ${CMAKE_SOURCE_DIR}/src/web/library_wobbler.js)
target_link_options(wobbler PRIVATE
  -sLEGACY_GL_EMULATION=1 -lGL -lSDL
  # Quit's exit ends the runtime, so that the page learns the game has ended.
  -sEXIT_RUNTIME=1
  -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  "SHELL:--js-library ${webLibrary}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@data"
  # The desktop's icons are not read by the page, which shows no window icon: nothing in the
  # data needs the browser's decoders (the mixer decodes the sounds when the game loads them).
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/icons"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/wobbler.bmp"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/wobbler.ico")
set_property(TARGET wobbler APPEND PROPERTY LINK_DEPENDS ${webLibrary})
# A change of data/ packs it again.
file(GLOB_RECURSE webData CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET wobbler APPEND PROPERTY LINK_DEPENDS ${webData})

# The page, its icons and the licences beside the program: the folder is the site. The page
# carries the font's notice and the game's licence, and those of the emscripten code built into
# wobbler.js and wobbler.wasm (its runtime, its C and C++ libraries), as Debian lists them.
set(pageFiles
  dist/web/index.html index.html
  data/wobbler.ico favicon.ico
  data/icons/wobbler-32.png wobbler-32.png
  data/icons/wobbler-256.png wobbler-256.png
  LICENSE LICENSE.txt
  data/Font.tga.license Font.tga.license.txt)
set(pageOutputs)
set(emscriptenCopyright /usr/share/doc/emscripten/copyright)
if(EXISTS ${emscriptenCopyright})
  list(APPEND pageFiles ${emscriptenCopyright} emscripten-copyright.txt)
else()
  message(WARNING "web.cmake: no ${emscriptenCopyright}; the page goes without emscripten's "
                  "licences (put them beside it by hand)")
endif()
set(siteFiles wobbler.js wobbler.wasm wobbler.data)
# The wasm and the data gzipped beside them as well: the page fetches these and unpacks them
# itself (DecompressionStream), so that a host that does not compress them (most leave
# application/octet-stream alone) still sends a fifth of the bytes. Hosts compress .js.
find_program(GZIP gzip REQUIRED)
foreach(file wobbler.wasm wobbler.data)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz
    COMMAND ${GZIP} -9 -n -f -k ${file}
    DEPENDS wobbler WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
  list(APPEND pageOutputs ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz)
  list(APPEND siteFiles ${file}.gz)
endforeach()
while(pageFiles)
  list(POP_FRONT pageFiles source target)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_CURRENT_BINARY_DIR}/${target}
    DEPENDS ${source} VERBATIM)
  list(APPEND pageOutputs ${CMAKE_CURRENT_BINARY_DIR}/${target})
  list(APPEND siteFiles ${target})
endwhile()
add_custom_target(webpage ALL DEPENDS ${pageOutputs})
# Every file of the site, one a line, for tools/web/build.sh to copy.
list(JOIN siteFiles "\n" siteList)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/site-files.txt "${siteList}\n")
