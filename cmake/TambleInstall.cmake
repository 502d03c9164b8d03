# cmake --install and the .deb: the programs in bin/, the built assets where the programs look for
# them from there (TAMBLE_INSTALL_RES_DIR, beside bin/), a menu entry and its icon.
include(GNUInstallDirs)

install(TARGETS tamble tamble-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The resource folder as the generator wrote it; the icon goes to the icon theme instead.
install(DIRECTORY ${PROJECT_BINARY_DIR}/res/ DESTINATION ${TAMBLE_INSTALL_RES_DIR}
  PATTERN icon.png EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/res/icon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME vorel-tamble.png)
configure_file(${PROJECT_SOURCE_DIR}/cmake/vorel-tamble.desktop.in
  ${PROJECT_BINARY_DIR}/vorel-tamble.desktop COPYONLY)
install(FILES ${PROJECT_BINARY_DIR}/vorel-tamble.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorel-tamble)
set(CPACK_PACKAGE_VENDOR "Vorel Tamble")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Portrait ball-volley game")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vorel-tamble)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vorel Tamble developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link come from dpkg-shlibdeps; Mesa's EGL and DRI drivers are
# loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri")
include(CPack)
