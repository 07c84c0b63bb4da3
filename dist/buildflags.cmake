# SPDX-License-Identifier: MIT
# buildflags.cmake -- release builds take the distribution's hardening flags (dpkg-buildflags,
# every hardening feature on), unless whoever builds gives flags of their own: a packager's
# build passes CFLAGS, CXXFLAGS, CPPFLAGS and LDFLAGS in the environment and keeps them.
set(releaseTypes Release RelWithDebInfo MinSizeRel)
if(CMAKE_BUILD_TYPE IN_LIST releaseTypes AND NOT WOBBLER_SANITIZE AND NOT DEFINED ENV{CFLAGS}
   AND NOT DEFINED ENV{CXXFLAGS} AND NOT DEFINED ENV{CPPFLAGS} AND NOT DEFINED ENV{LDFLAGS})
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    # dpkg-buildflags knows no Windows target: it is asked for the same processor's, and the
    # ELF linker's -z relro and -z now, which a PE link has no use for, are left out.
    set(hostArch)
    if(WIN32)
      set(hostArch DEB_HOST_ARCH=amd64)
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${hostArch} ${DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE got)
      if(NOT got EQUAL 0)
        message(FATAL_ERROR "buildflags: ${DPKG_BUILDFLAGS} --get ${kind} failed (${got})")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      # The build type already says how to optimise and whether to keep debug information.
      list(FILTER flags EXCLUDE REGEX "^-O[0-9sg]?$|^-g$|^-ffile-prefix-map=")
      if(WIN32)
        list(FILTER flags EXCLUDE REGEX "^-Wl,-z,")
      endif()
      set(WOBBLER_HARDENING_${kind} ${flags})
    endforeach()
    add_compile_options(${WOBBLER_HARDENING_CPPFLAGS} ${WOBBLER_HARDENING_CXXFLAGS})
    add_link_options(${WOBBLER_HARDENING_LDFLAGS})
  endif()
endif()
