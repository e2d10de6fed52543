# `cpack -G DEB`: one Debian package with the command, the libraries, the headers, the CMake
# and pkg-config packages, the man pages and the docs.
#
# Run-time libraries (Qt 6 Widgets, Graphviz, ...) are found by dpkg-shlibdeps from what the
# installed binaries link. What a consumer needs to build against the headers is declared
# here; a part that adds such a need appends the Debian package to the global property:
#   set_property(GLOBAL APPEND PROPERTY TRAMVEL_DEB_DEPENDS libfoo-dev)
# and the libraries that the code opens at run time add theirs (cmake/opened_library.cmake).
set_property(GLOBAL APPEND PROPERTY TRAMVEL_DEB_DEPENDS nlohmann-json3-dev zlib1g-dev)
if(TARGET tramvel_qt)
  set_property(GLOBAL APPEND PROPERTY TRAMVEL_DEB_DEPENDS qt6-base-dev)
endif()
get_property(tramvel_deb_depends GLOBAL PROPERTY TRAMVEL_DEB_DEPENDS)
list(REMOVE_DUPLICATES tramvel_deb_depends)
list(JOIN tramvel_deb_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

set(CPACK_PACKAGE_NAME tramvel)
set(CPACK_PACKAGE_VENDOR "The Tramvel developers")
set(CPACK_PACKAGE_CONTACT "The Tramvel developers <tramvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "embeddable wizard controls for C++ (headless and Qt 6)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A C++20 library of wizard controls (a frame and its panes) on a headless host or in "
       "Qt 6 windows, JSON form files, and the tramvel command that creates, checks, plays, "
       "runs and designs wizard forms.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The command and the component file without their debugging sections; the static libraries
# are installed as built.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
