# What `cmake --install` puts in place, and the Debian package cpack makes of it:
#   cmake --install build --prefix ~/.local      (bin/tolva and the desktop files)
#   cd build && cpack -G DEB                     (tolva_<version>_<arch>.deb)
# Only the viewer is installed; tolva-render and the tests stay in the build.

include(GNUInstallDirs)

install(TARGETS tolva RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

if(NOT WIN32)
  configure_file("${CMAKE_SOURCE_DIR}/packaging/tolva.1.in" "${CMAKE_BINARY_DIR}/packaging/tolva.1" @ONLY)
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/tolva.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/tolva.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  install(FILES "${CMAKE_BINARY_DIR}/packaging/tolva.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

set(CPACK_PACKAGE_NAME tolva)
set(CPACK_PACKAGE_VENDOR tolva)
set(CPACK_PACKAGE_CONTACT "tolva developers <tolva@users.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Markdown viewer that shows a file as a styled page in the browser")
set(CPACK_PACKAGE_DESCRIPTION
    "tolva serves one Markdown file as a styled page from a small server on 127.0.0.1 and opens it in the\n"
    "default web browser. The page reloads when the file is saved and offers a light or dark theme, a\n"
    "table of contents, search, highlighted code, TeX math and diagrams. Its user interface is Korean.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# Depends is worked out from the binary by dpkg-shlibdeps (dpkg-dev): libc6
# alone, since the C++ runtime is linked in (src/app/CMakeLists.txt).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The browser is opened through xdg-open; the open-file dialog is zenity's or kdialog's.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity | kdialog")
include(CPack)
