# SPDX-License-Identifier: MIT
# buildflags.cmake -- release builds take the distribution's hardening flags (dpkg-buildflags,
# every hardening feature on), unless whoever builds gives flags of their own: a packager's
# build passes CFLAGS, CXXFLAGS, CPPFLAGS and LDFLAGS in the environment and keeps them.
set(releaseTypes Release RelWithDebInfo MinSizeRel)
if(CMAKE_BUILD_TYPE IN_LIST releaseTypes AND NOT WOBBLER_SANITIZE AND NOT DEFINED ENV{CFLAGS}
   AND NOT DEFINED ENV{CXXFLAGS} AND NOT DEFINED ENV{CPPFLAGS} AND NOT DEFINED ENV{LDFLAGS})
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE got)
      if(NOT got EQUAL 0)
        message(FATAL_ERROR "buildflags: ${DPKG_BUILDFLAGS} --get ${kind} failed (${got})")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      # The build type already says how to optimise and whether to keep debug information.
      list(FILTER flags EXCLUDE REGEX "^-O[0-9sg]?$|^-g$|^-ffile-prefix-map=")
      set(WOBBLER_HARDENING_${kind} ${flags})
    endforeach()
    add_compile_options(${WOBBLER_HARDENING_CPPFLAGS} ${WOBBLER_HARDENING_CXXFLAGS})
    add_link_options(${WOBBLER_HARDENING_LDFLAGS})
  endif()
endif()
