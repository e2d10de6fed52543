# `cpack -G DEB`: Debian packages as Debian lays them out, one for each part a user installs:
#   tramvel             the command and its man pages (Graphviz recommended, for graph -o)
#   libtramvel-dev      headers, static libraries, CMake package and tramvel.pc, without Qt
#   libtramvel-qt-dev   the Qt host's: for find_package(Tramvel COMPONENTS Qt), tramvel-qt.pc
#   tramvel-component   the component library file, a loadable module
#   tramvel-doc         README, guide, reference and the examples with the README's pictures
# Each has the copyright file (the licence in LICENSE) and the changelog in its doc folder.
#
# Run-time libraries (Qt 6 Widgets, ...) are found by dpkg-shlibdeps from what the installed
# binaries link. What a consumer needs to build against the headers is declared here; a part
# that adds such a need appends the Debian package to a global property:
#   set_property(GLOBAL APPEND PROPERTY TRAMVEL_DEB_DEV_DEPENDS libfoo-dev)      (headless)
#   set_property(GLOBAL APPEND PROPERTY TRAMVEL_DEB_QTDEV_DEPENDS libfoo-dev)    (Qt parts)
# and the libraries that the code opens at run time add theirs to TRAMVEL_DEB_DEPENDS (needed)
# or TRAMVEL_DEB_RECOMMENDS (cmake/opened_library.cmake).

# The Maintainer field, and the changelog's signature: Debian's own settings (DEBFULLNAME,
# DEBEMAIL) where they are set, else the git identity of the source tree.
if(NOT DEFINED CACHE{TRAMVEL_DEB_MAINTAINER})
  set(tramvel_maintainer "")
  if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
    set(tramvel_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    find_package(Git QUIET)
    if(Git_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(COMMAND ${GIT_EXECUTABLE} config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(name AND email)
        set(tramvel_maintainer "${name} <${email}>")
      endif()
    endif()
  endif()
  if(NOT tramvel_maintainer)
    set(tramvel_maintainer "The Tramvel developers <tramvel-devel@lists.example.org>")
    message(STATUS "No DEBFULLNAME/DEBEMAIL nor git identity: the packages' maintainer is "
                   "'${tramvel_maintainer}' (set TRAMVEL_DEB_MAINTAINER)")
  endif()
  set(TRAMVEL_DEB_MAINTAINER "${tramvel_maintainer}" CACHE STRING
      "The Debian packages' Maintainer field: Name <address>")
endif()

# The copyright file in Debian's machine-readable format, the licence taken from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tramvel_licence)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" tramvel_licence "${tramvel_licence}")
string(REGEX REPLACE "\n+$" "" tramvel_licence "${tramvel_licence}")
string(REGEX REPLACE "\n\n" "\n.\n" tramvel_licence "${tramvel_licence}")
string(REGEX REPLACE "\n" "\n " tramvel_licence "${tramvel_licence}")
file(WRITE ${PROJECT_BINARY_DIR}/debian/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tramvel

Files: *
Copyright: 2026 The Tramvel developers
License: Expat

License: Expat
 ${tramvel_licence}
")
configure_file(cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
find_program(TRAMVEL_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
                   COMMAND ${TRAMVEL_GZIP} -9nf ${PROJECT_BINARY_DIR}/debian/changelog -c
                           > ${PROJECT_BINARY_DIR}/debian/changelog.gz
                   DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog)
add_custom_target(tramvel_deb_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)

set(tramvel_deb_packages command tramvel dev libtramvel-dev module tramvel-component doc tramvel-doc)
if(tramvel_installed_qtdev)
  list(APPEND tramvel_deb_packages qtdev libtramvel-qt-dev)
endif()
set(CPACK_COMPONENTS_ALL "")
while(tramvel_deb_packages)
  list(POP_FRONT tramvel_deb_packages component package)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  string(TOUPPER ${component} C)
  set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${package})
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endwhile()

set(CPACK_PACKAGE_NAME tramvel)
# Each package's description starts with its own synopsis; a summary other than CPack's default
# would be put before it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_VENDOR "The Tramvel developers")
set(CPACK_PACKAGE_CONTACT "${TRAMVEL_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRAMVEL_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
string(CONCAT tramvel_about
    "Tramvel is a C++20 library of embeddable wizard controls: a frame and its\n"
    "panes, run on a headless host or in Qt 6 windows and saved as JSON form files.")

get_property(tramvel_depends GLOBAL PROPERTY TRAMVEL_DEB_DEPENDS)
get_property(tramvel_recommends GLOBAL PROPERTY TRAMVEL_DEB_RECOMMENDS)
list(REMOVE_DUPLICATES tramvel_depends)
list(REMOVE_DUPLICATES tramvel_recommends)

set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_COMMAND_PACKAGE_SHLIBDEPS ON)
list(JOIN tramvel_depends ", " CPACK_DEBIAN_COMMAND_PACKAGE_DEPENDS)
list(JOIN tramvel_recommends ", " CPACK_DEBIAN_COMMAND_PACKAGE_RECOMMENDS)
string(CONCAT CPACK_DEBIAN_COMMAND_DESCRIPTION
    "create, check, play, run and design wizard forms\n${tramvel_about}\n\n"
    "This package holds the tramvel command: it makes new forms, checks them, plays\n"
    "them headless as a test driver for CI, draws their flow, shows or designs them\n"
    "in a window, and runs them for shell scripts, which read the answers.")

set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
get_property(tramvel_dev_depends GLOBAL PROPERTY TRAMVEL_DEB_DEV_DEPENDS)
list(PREPEND tramvel_dev_depends nlohmann-json3-dev zlib1g-dev ${tramvel_depends})
list(REMOVE_DUPLICATES tramvel_dev_depends)
list(JOIN tramvel_dev_depends ", " CPACK_DEBIAN_DEV_PACKAGE_DEPENDS)
string(CONCAT CPACK_DEBIAN_DEV_DESCRIPTION
    "wizard controls for C++ - development files without Qt\n${tramvel_about}\n\n"
    "This package holds the headers, the static libraries, the CMake package\n"
    "(find_package(Tramvel)) and the pkg-config file (tramvel) of the controls, the\n"
    "headless host, the form files and the edit model. It needs no Qt.")

set(CPACK_DEBIAN_QTDEV_PACKAGE_SECTION libdevel)
get_property(tramvel_qtdev_depends GLOBAL PROPERTY TRAMVEL_DEB_QTDEV_DEPENDS)
list(PREPEND tramvel_qtdev_depends "libtramvel-dev (= ${PROJECT_VERSION})" qt6-base-dev)
list(REMOVE_DUPLICATES tramvel_qtdev_depends)
list(JOIN tramvel_qtdev_depends ", " CPACK_DEBIAN_QTDEV_PACKAGE_DEPENDS)
string(CONCAT CPACK_DEBIAN_QTDEV_DESCRIPTION
    "wizard controls for C++ - development files for the Qt 6 host\n${tramvel_about}\n\n"
    "This package holds the headers and static libraries of the Qt host and the\n"
    "application layer (embedding a form in a Qt program), for\n"
    "find_package(Tramvel COMPONENTS Qt) and the pkg-config file tramvel-qt.")

set(CPACK_DEBIAN_MODULE_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_MODULE_PACKAGE_SHLIBDEPS ON)
string(CONCAT CPACK_DEBIAN_MODULE_DESCRIPTION
    "wizard controls for C++ - component module\n${tramvel_about}\n\n"
    "This package holds the component library file, a module that a host loads to\n"
    "register the wizard classes and create them by class id.")

set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
string(CONCAT CPACK_DEBIAN_DOC_DESCRIPTION
    "wizard controls for C++ - documentation and examples\n${tramvel_about}\n\n"
    "This package holds the README, the guide, the reference of every control and\n"
    "command, and the examples: the sample setup wizard with its Lua code, its flow\n"
    "file, pictures and shell script, and programs with their CMake projects.")
include(CPack)
