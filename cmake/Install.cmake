# Install layout: programs in <prefix>/bin, their resources in <prefix>/share/dtu-config. The
# programs look for ../share/dtu-config beside their own folder, so keep bin and share as they are.
set(DTU_APP_ID org.dtu6350.DtuConfig)
set(DTU_DATA_DIR share/dtu-config)

foreach(program dtu-config dtucfg dtu-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/skin/ DESTINATION ${DTU_DATA_DIR}/skin)
# config.ini here gives the defaults; each user's own is in ~/.config/dtu-config.
install(FILES ${CMAKE_SOURCE_DIR}/resources/Help.txt ${CMAKE_SOURCE_DIR}/resources/config.ini
        DESTINATION ${DTU_DATA_DIR})

install(FILES ${CMAKE_SOURCE_DIR}/resources/${DTU_APP_ID}.desktop DESTINATION share/applications)
configure_file(${CMAKE_SOURCE_DIR}/resources/${DTU_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/resources/${DTU_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/resources/${DTU_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${DTU_APP_ID}.svg
        DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${size}x${size}/${DTU_APP_ID}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Man pages with the version filled in, compressed as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
foreach(page dtu-config.1 dtucfg.1 dtu-sim.1)
  set(source ${CMAKE_BINARY_DIR}/man/${page})
  configure_file(${CMAKE_SOURCE_DIR}/man/${page} ${source} @ONLY)
  set(packed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${packed}
    DEPENDS ${source} VERBATIM)
  list(APPEND man_pages ${packed})
endforeach()
add_custom_target(dtu_man ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION share/man/man1)
