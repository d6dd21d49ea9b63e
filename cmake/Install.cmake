# Install layout: programs in <prefix>/bin, their resources in <prefix>/share/dtu-config. The
# programs look for ../share/dtu-config beside their own folder, so keep bin and share as they are.
#
# Two components, one Debian package each (cmake/Package.cmake): "cli" is dtucfg, dtu-sim and
# the data all three programs read (skins, Help.txt, the default config.ini); "gui" is the
# window program with its desktop entry, metainfo and icons, and needs "cli".
set(DTU_APP_ID org.dtu6350.DtuConfig)
set(DTU_DATA_DIR share/dtu-config)

foreach(program dtucfg dtu-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin COMPONENT cli)
  endif()
endforeach()
if(TARGET dtu-config)
  install(TARGETS dtu-config RUNTIME DESTINATION bin COMPONENT gui)
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/skin/ DESTINATION ${DTU_DATA_DIR}/skin COMPONENT cli)
# config.ini here gives the defaults; each user's own is in ~/.config/dtu-config.
install(FILES ${CMAKE_SOURCE_DIR}/resources/Help.txt ${CMAKE_SOURCE_DIR}/resources/config.ini
        DESTINATION ${DTU_DATA_DIR} COMPONENT cli)

# ModemManager leaves the adapters the user names alone (see the file, and dtucfg udev-rule).
install(FILES ${CMAKE_SOURCE_DIR}/resources/udev/70-dtu-config.rules DESTINATION lib/udev/rules.d COMPONENT cli)

install(FILES ${CMAKE_SOURCE_DIR}/resources/${DTU_APP_ID}.desktop DESTINATION share/applications COMPONENT gui)
configure_file(${CMAKE_SOURCE_DIR}/resources/${DTU_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/resources/${DTU_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/resources/${DTU_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT gui)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${DTU_APP_ID}.svg
        DESTINATION share/icons/hicolor/scalable/apps COMPONENT gui)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${size}x${size}/${DTU_APP_ID}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT gui)
endforeach()

# Man pages with the version filled in, compressed as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(packed_files)
foreach(page dtu-config.1 dtucfg.1 dtu-sim.1)
  set(source ${CMAKE_BINARY_DIR}/man/${page})
  configure_file(${CMAKE_SOURCE_DIR}/man/${page} ${source} @ONLY)
  set(packed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${packed}
    DEPENDS ${source} VERBATIM)
  list(APPEND packed_files ${packed})
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/man/dtucfg.1.gz ${CMAKE_BINARY_DIR}/man/dtu-sim.1.gz
        DESTINATION share/man/man1 COMPONENT cli)
install(FILES ${CMAKE_BINARY_DIR}/man/dtu-config.1.gz DESTINATION share/man/man1 COMPONENT gui)

# Each package's copyright and changelog, where Debian keeps them. The changelog's newest entry
# is this version: a new version in project() needs its entry first.
file(STRINGS ${CMAKE_SOURCE_DIR}/resources/debian/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^dtu-config \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog begins with '${newest}': give version ${PROJECT_VERSION} "
                      "its entry there")
endif()
set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/resources/debian/changelog > ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/debian/changelog VERBATIM)
list(APPEND packed_files ${changelog})
add_custom_target(dtu_packed ALL DEPENDS ${packed_files})
foreach(pair "cli;dtucfg" "gui;dtu-config")
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/copyright ${changelog}
          DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()
