# `cmake --build build --target package`: a Debian package of the install tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dtu-config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "6350 tool maintainers")
set(CPACK_PACKAGE_CONTACT "6350 tool maintainers <dtu-config@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for 6350-series cellular DTUs")
set(CPACK_PACKAGE_DESCRIPTION "Reads and changes the settings of 6350-series cellular data \
terminal units over a serial port, in English or Chinese: the window program dtu-config, the \
command-line tool dtucfg and dtu-sim, a simulated device for trying the tool without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The libraries the programs link come from dpkg-shlibdeps (added to these); Qt's translations
# give its dialogs in the Chinese window Chinese texts; the CJK fonts show the Chinese form.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
