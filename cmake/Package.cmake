# A native Debian package; dpkg-shlibdeps computes the library dependencies from the binary.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veliron)
set(CPACK_PACKAGE_VENDOR "The Veliron developers")
set(CPACK_PACKAGE_CONTACT "The Veliron developers <dev@veliron.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Divination by the Book of Changes with three coins")
set(CPACK_PACKAGE_DESCRIPTION
  "A small desktop program in Russian: six tosses of three coins draw a\n"
  "hexagram from the bottom up, the seventh press shows its reading. A help\n"
  "window holds the background, the trigrams, the table of hexagrams and all\n"
  "64 readings.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The layout is measured for the narrow PT face, which is looked up by name, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-paratype")
# Qt's own Russian strings for its standard buttons, and Qt's platform for a
# Wayland session, where it otherwise runs through XWayland; it runs without both.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_VELIRON_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageTime.cmake)
include(CPack)
