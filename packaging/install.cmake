# Installation as a desktop program and the Debian package.
#   cmake --install BUILD [--prefix PREFIX]    the tree below
#   cd BUILD && cpack -G DEB                    wqplay_VERSION_ARCH.deb
# bin/wqplay, bin/wqtool; the manual and ReadMe.txt in share/wqplay, where the
# installed program looks for them; the menu entry, the icon in the hicolor
# theme and the .wq file type under share/.
include(GNUInstallDirs)

install(TARGETS wqplay wqtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/src/app/wqplay.pdf ${CMAKE_BINARY_DIR}/src/app/ReadMe.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/wqplay)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/wqplay.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/wqplay-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME wqplay.xml)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/wqplay.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/wqplay-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME wqplay.png)
endforeach()

# The package's dependencies come from dpkg-shlibdeps over the installed
# executables; the menu, icon and file type caches are refreshed by the
# triggers of desktop-file-utils, hicolor-icon-theme and shared-mime-info.
set(CPACK_PACKAGE_NAME wqplay)
set(CPACK_PACKAGE_VENDOR "WQplay")
set(CPACK_PACKAGE_CONTACT "WQplay <wqplay@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Player and tools for WQ vehicle video recorder recordings")
set(CPACK_PACKAGE_DESCRIPTION
    "WQplay plays the raw recordings of WQ vehicle video recorders (.wq files and recorder \
cards), searches them for clips and saves pictures, AVI video, GPS tracks and parts of \
recordings. wqtool does the same from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window system plugins at run time, not through the linker.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core, qt6-translations-l10n")
include(CPack)
