# `cmake --build build --target package`: two Debian packages of the install tree (see the
# components in cmake/Install.cmake):
#   dtucfg      the command line and the simulated device, with the skins they read; no Qt, so a
#               server that only scripts devices installs it and a handful of libraries
#   dtu-config  the window program, which needs dtucfg's data of the same version
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(TARGET dtu-config)
  list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
set(CPACK_PACKAGE_NAME dtu-config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "6350 tool maintainers")
set(CPACK_PACKAGE_CONTACT "6350 tool maintainers <dtu-config@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE dtu-config)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/dtu-config/")
# The libraries the programs link come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Descriptions: a summary, then lines of at most 80 columns (a lone "." is an empty line).
set(CPACK_DEBIAN_CLI_PACKAGE_NAME dtucfg)
set(CPACK_DEBIAN_CLI_DESCRIPTION "configure 6350-series cellular DTUs from the command line
dtucfg reads and changes the settings of 6350-series cellular data terminal
units (serial-to-network modems) over a serial port, by the same rules as the
window program dtu-config: it prints the configuration, writes settings, saves
and loads .cfg files and runs the device queries, for scripts and pipes (exit
statuses, JSON). It speaks English or Chinese.
.
dtu-sim, a simulated device on a pseudo-terminal, lets both tools be tried
without hardware.")
set(CPACK_DEBIAN_GUI_PACKAGE_NAME dtu-config)
set(CPACK_DEBIAN_GUI_DESCRIPTION "configuration tool for 6350-series cellular DTUs
dtu-config reads the whole configuration of a 6350-series cellular data
terminal unit (a serial-to-network modem) over a serial port into a tabbed form
that follows the device model and its work modes, and writes back what was
changed. It saves and loads .cfg files, restores the factory settings, sets
the device clock and runs the device queries, in English or Chinese.")
# Qt's translations give its dialogs in the Chinese window Chinese texts; the CJK fonts show the
# Chinese form.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "dtucfg (= ${PROJECT_VERSION}), qt6-translations-l10n")
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
