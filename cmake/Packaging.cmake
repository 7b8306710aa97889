# Installing the office program and its Debian package.
#
# `cmake --install <build> --prefix P` lays out the programs, the desktop menu entry, the icon,
# the .bdk file type and the documentation under P; `cpack -G DEB` (scripts/package.sh) wraps
# the same tree as the package `ordanix`. The backup service is for providers, not offices, and
# tests and benchmarks are never installed: only the files below have install rules.
include(GNUInstallDirs)

foreach(program brendok brendok-cli novatrix)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(BRENDOK_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${BRENDOK_DESKTOP_DIR}/ordanix.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BRENDOK_DESKTOP_DIR}/ordanix.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same file name as the one the program writes per user (src/app/file_association.cpp), so
# the two name one type.
install(FILES ${BRENDOK_DESKTOP_DIR}/ordanix-bdk.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# Debian wants the copyright under the package's name, not the project's (Ordanix).
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${BRENDOK_DESKTOP_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ordanix)

# A Debian package keeps a compressed changelog beside its copyright. Its date is the day of
# configuration (SOURCE_DATE_EPOCH when set, for a reproducible package); gzip -n leaves the
# file's own time out of the archive.
set(BRENDOK_PACKAGE_MAINTAINER "Ordanix <suport@ordanix.ro>")
string(TIMESTAMP BRENDOK_PACKAGE_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${BRENDOK_DESKTOP_DIR}/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(brendok_package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ordanix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ordanix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Ordanix)
set(CPACK_PACKAGE_CONTACT "${BRENDOK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "billing and collections for a waste-collection office")
# Debian shows the description as it is written: lines under 80 characters.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Ordanix keeps the subscribers of a municipal waste-collection service:"
  "their charges, monthly debits and penalties, the collections and receipts,"
  "the cash register, enforcement letters, reports and backups, with copies"
  "kept on a remote backup service. Several workstations can share one data"
  "folder on a network share."
  ""
  "The package holds the desktop program (brendok), the administrators'"
  "command-line tool (brendok-cli) and the updater (novatrix).")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program runs or loads at run time, which dpkg-shlibdeps cannot see in the ELF files:
# Qt's X11 platform plugin (libqxcb.so, shipped in libqt6gui6 on Debian 12); xdg-open to show
# documents; update-mime-database and update-desktop-database for the per-user .bdk type; the
# authorities that check the HTTPS and TLS services.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6gui6, xdg-utils, shared-mime-info, desktop-file-utils, ca-certificates")
# LibreOffice makes the PDFs and converts older templates; without it the program shows the
# workbook and says why no PDF came. A desktop's full LibreOffice does as well as the headless
# one. The fonts give the Arial and Calibri widths, so a PDF breaks its lines where Excel would.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "libreoffice-calc-nogui | libreoffice-calc, libreoffice-writer-nogui | libreoffice-writer, \
fonts-liberation2, fonts-crosextra-carlito")
# A newer package fetched by the updater goes to the desktop's package installer.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-software | gdebi")
include(CPack)
