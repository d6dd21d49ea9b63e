# The hardening Debian gives its own packages (dpkg-buildflags with hardening=+all: stack
# protector, _FORTIFY_SOURCE, format checks, read-only relocations bound at start), for every
# build but a sanitizer's or the fuzzer's. Optimisation and debug flags stay the build type's.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND NOT DTU_SANITIZE AND NOT DTU_FUZZ)
  function(dtu_buildflags kind out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-f(file|debug)-prefix-map=")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  dtu_buildflags(CXXFLAGS cxxflags)
  dtu_buildflags(CPPFLAGS cppflags)
  dtu_buildflags(LDFLAGS ldflags)
  add_compile_options(${cxxflags})
  # _FORTIFY_SOURCE works through the optimiser: without it glibc only warns.
  foreach(flag IN LISTS cppflags)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
  endforeach()
  add_link_options(${ldflags})
  message(STATUS "Hardening from dpkg-buildflags: ${cxxflags} ${cppflags} ${ldflags}")
endif()
