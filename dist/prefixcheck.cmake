# SPDX-License-Identifier: MIT
# prefixcheck.cmake -- run first by cmake --install: a user who may not write to the prefix (the
# default /usr/local on a fresh Debian, which has no sudo) learns in one line what to type,
# before anything is half installed.
if(NOT CMAKE_HOST_UNIX)
  return()
endif()
set(wobblerInstallTop "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
# The nearest folder that exists is the one the install would have to write into.
while(NOT IS_DIRECTORY "${wobblerInstallTop}")
  get_filename_component(wobblerParent "${wobblerInstallTop}" DIRECTORY)
  if(wobblerParent STREQUAL wobblerInstallTop)
    break()
  endif()
  set(wobblerInstallTop "${wobblerParent}")
endwhile()
execute_process(COMMAND test -w "${wobblerInstallTop}" RESULT_VARIABLE wobblerNotWritable)
if(wobblerNotWritable)
  # The build folder as the user would type it, from where they are.
  file(RELATIVE_PATH wobblerBuild "$ENV{PWD}" "${WOBBLER_BUILD_DIR}")
  if(wobblerBuild STREQUAL "" OR wobblerBuild MATCHES "^\\.\\./\\.\\.")
    set(wobblerBuild "${WOBBLER_BUILD_DIR}")
  endif()
  message(NOTICE "wobbler: you may not write to ${wobblerInstallTop}, so nothing was installed.\n"
    "Install for yourself with\n  cmake --install ${wobblerBuild} --prefix ~/.local\n"
    "and start ~/.local/games/wobbler, or for everyone, as root:\n"
    "  su -c 'cmake --install ${wobblerBuild}'")
  message(FATAL_ERROR "${wobblerInstallTop} is not writable")
endif()
