# Installs the libraries, their headers, the tramvel command, a CMake package and pkg-config
# files, so that a project can find_package(Tramvel) or ask pkg-config, and link
# tramvel::controls and a host.
include(CMakePackageConfigHelpers)

# The libraries a consumer links, each before what it uses; those that this build has are
# installed, exported as tramvel::<name> and listed in the pkg-config files below.
set(TRAMVEL_PACKAGE_LIBRARIES designer qtapp qt component formfile controls edit headless model host
    base)
# The pkg-config files: the libraries of each (in the order above) and the packages it needs.
set(TRAMVEL_PC_FILES tramvel tramvel-qt tramvel-designer)
set(TRAMVEL_PC_tramvel_LIBRARIES formfile controls headless model host base)
set(TRAMVEL_PC_tramvel_REQUIRES nlohmann_json zlib)
set(TRAMVEL_PC_tramvel_DESCRIPTION "Tramvel wizard controls on the headless host, with form files")
set(TRAMVEL_PC_tramvel-qt_LIBRARIES qtapp qt)
set(TRAMVEL_PC_tramvel-qt_REQUIRES tramvel Qt6Widgets)
set(TRAMVEL_PC_tramvel-qt_DESCRIPTION "Tramvel wizard controls on the Qt 6 Widgets host")
set(TRAMVEL_PC_tramvel-designer_LIBRARIES designer component edit)
set(TRAMVEL_PC_tramvel-designer_REQUIRES tramvel-qt)
set(TRAMVEL_PC_tramvel-designer_DESCRIPTION "The Tramvel form designer in Qt 6 Widgets")

set(tramvel_installed "")
foreach(name ${TRAMVEL_PACKAGE_LIBRARIES})
  if(TARGET tramvel_${name})
    list(APPEND tramvel_installed tramvel_${name})
    set_target_properties(tramvel_${name} PROPERTIES EXPORT_NAME ${name})
  endif()
endforeach()

install(TARGETS ${tramvel_installed} EXPORT TramvelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# Consumers spell an include as #include <tramvel/frame/wizard_control.h>. The headers of the
# libraries that are installed go; a layer's private headers (*_p.h, detail/) stay behind.
foreach(dir base host model edit headless frame pane pages about standard formfile component qt
            qtapp designer)
  if(TARGET tramvel_${dir} OR dir MATCHES "^(frame|pane|pages|about|standard)$")
    install(DIRECTORY tramvel/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tramvel/${dir}
            FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE PATTERN "detail" EXCLUDE)
  endif()
endforeach()
# The component library file's four entry points.
install(FILES tramvel/component/tramvel_module.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tramvel/component)
install(FILES tramvel/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tramvel)
install(EXPORT TramvelTargets NAMESPACE tramvel:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tramvel)

if(TARGET tramvel_qt)
  set(TRAMVEL_CONFIG_NEEDS_QT ON)
else()
  set(TRAMVEL_CONFIG_NEEDS_QT OFF)
endif()
configure_package_config_file(cmake/TramvelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/TramvelConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tramvel)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TramvelConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TramvelConfig.cmake
              ${PROJECT_BINARY_DIR}/TramvelConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tramvel)

# pkg-config files, relocatable: the prefix is found from the file's own place, so that the
# package works wherever it is unpacked.
file(RELATIVE_PATH tramvel_pc_up ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" tramvel_pc_up "${tramvel_pc_up}")
foreach(pc ${TRAMVEL_PC_FILES})
  set(libs "")
  set(defines "")
  foreach(name ${TRAMVEL_PC_${pc}_LIBRARIES})
    if(TARGET tramvel_${name})
      string(APPEND libs " -l$<TARGET_FILE_BASE_NAME:tramvel_${name}>")
      get_target_property(defs tramvel_${name} INTERFACE_COMPILE_DEFINITIONS)
      foreach(d ${defs})
        if(d AND NOT d MATCHES "\\$<")
          string(APPEND defines " -D${d}")
        endif()
      endforeach()
    endif()
  endforeach()
  if(libs STREQUAL "")
    continue()
  endif()
  list(JOIN TRAMVEL_PC_${pc}_REQUIRES " " requires)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc CONTENT
"prefix=\${pcfiledir}/${tramvel_pc_up}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: ${pc}
Description: ${TRAMVEL_PC_${pc}_DESCRIPTION} (C++20)
Version: ${PROJECT_VERSION}
Requires: ${requires}
Cflags: -I\${includedir}${defines}
Libs: -L\${libdir}${libs}
")
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
