# What `cmake --install` puts in place, and the Debian package cpack makes of it:
#   cmake --install build --prefix ~/.local      (bin/tolva and the desktop files)
#   cd build && cpack -G DEB                     (tolva_<version>_<arch>.deb)
# Only the viewer is installed; tolva-render and the tests stay in the build.

include(GNUInstallDirs)

install(TARGETS tolva RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

if(NOT WIN32)
  # The man page and the changelog go in compressed as Debian wants them:
  # gzip at its best, without the file's name and time (so builds repeat).
  set(packaging "${CMAKE_BINARY_DIR}/packaging")
  configure_file("${CMAKE_SOURCE_DIR}/packaging/tolva.1.in" "${packaging}/tolva.1" @ONLY)
  configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.in" "${packaging}/changelog" @ONLY)
  foreach(name tolva.1 changelog)
    add_custom_command(
      OUTPUT "${packaging}/${name}.gz"
      COMMAND gzip -9 -n -c "${packaging}/${name}" > "${packaging}/${name}.gz"
      DEPENDS "${packaging}/${name}"
      COMMENT "Compressing ${name}")
  endforeach()
  add_custom_target(tolva_packaging ALL DEPENDS "${packaging}/tolva.1.gz" "${packaging}/changelog.gz")
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/tolva.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/tolva.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  install(FILES "${packaging}/tolva.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${packaging}/changelog.gz"
          DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()

set(CPACK_PACKAGE_NAME tolva)
set(CPACK_PACKAGE_VENDOR tolva)
set(CPACK_PACKAGE_CONTACT "tolva developers <tolva@users.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Markdown viewer that shows a file as a styled page in the browser")
# Lines of at most 80 characters, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "tolva serves one Markdown file as a styled page from a small server on\n"
    "127.0.0.1 and opens it in the default web browser. The page reloads when\n"
    "the file is saved and offers a light or dark theme, a table of contents,\n"
    "search, highlighted code, TeX math and diagrams. Its user interface is\n"
    "Korean.")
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
