# Installs the libraries, their headers, the tramvel command, a CMake package and pkg-config
# files, so that a project can find_package(Tramvel) or ask pkg-config, and link
# tramvel::controls and a host.
include(CMakePackageConfigHelpers)

# The libraries a consumer links, each before what it uses; those that this build has are
# installed, exported as tramvel::<name> and listed in the pkg-config files below. Those on the
# Qt host (linking Qt, themselves or through another) go into the Qt parts: the component
# "qtdev", the export set TramvelQtTargets (find_package(Tramvel COMPONENTS Qt)) and
# tramvel-qt.pc; the others into "dev", TramvelTargets and tramvel.pc, which need no Qt.
set(TRAMVEL_PACKAGE_LIBRARIES designer qtapp qt component code formfile controls edit headless model host
    i18n base)

# Whether a target links Qt, directly or through the targets it links.
function(tramvel_links_qt target out)
  set(${out} OFF PARENT_SCOPE)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib ${libs} ${interface})
    string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" lib "${lib}")
    if(lib MATCHES "^Qt6::")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${lib} AND lib MATCHES "^tramvel")
      get_target_property(aliased ${lib} ALIASED_TARGET)
      if(aliased)
        set(lib ${aliased})
      endif()
      tramvel_links_qt(${lib} qt)
      if(qt)
        set(${out} ON PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

set(tramvel_installed_dev "")
set(tramvel_installed_qtdev "")
foreach(name ${TRAMVEL_PACKAGE_LIBRARIES})
  if(TARGET tramvel_${name})
    set_target_properties(tramvel_${name} PROPERTIES EXPORT_NAME ${name})
    tramvel_links_qt(tramvel_${name} qt)
    if(qt)
      list(APPEND tramvel_installed_qtdev tramvel_${name})
    else()
      list(APPEND tramvel_installed_dev tramvel_${name})
    endif()
  endif()
endforeach()

# Static libraries: a consumer's program takes only what it calls, and there is no soname to
# keep stable across releases while the C++ interface still changes. A package build strips
# them of their debugging sections (cpack, cmake --install --strip).
foreach(part dev qtdev)
  if(NOT tramvel_installed_${part})
    continue()
  endif()
  set(set TramvelTargets)
  if(part STREQUAL "qtdev")
    set(set TramvelQtTargets)
  endif()
  install(TARGETS ${tramvel_installed_${part}} EXPORT ${set}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${part}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  set(archives "")
  foreach(target ${tramvel_installed_${part}})
    string(APPEND archives " \"$<TARGET_FILE_NAME:${target}>\"")
  endforeach()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(archive ${archives})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
                                --remove-section=.note --enable-deterministic-archives
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/\${archive}\")
      endforeach()
    endif()" COMPONENT ${part})
  install(EXPORT ${set} NAMESPACE tramvel:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tramvel
          COMPONENT ${part})
endforeach()

# Consumers spell an include as #include <tramvel/frame/wizard_control.h>. The headers of the
# libraries that are installed go, with their library's part; a layer's private headers
# (*_p.h, detail/) stay behind.
foreach(dir base host i18n model edit headless code frame pane pages about standard formfile component
            qt qtapp designer)
  set(part dev)
  if(TARGET tramvel_${dir} AND tramvel_${dir} IN_LIST tramvel_installed_qtdev)
    set(part qtdev)
  endif()
  if(TARGET tramvel_${dir} OR dir MATCHES "^(frame|pane|pages|about|standard)$")
    install(DIRECTORY tramvel/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tramvel/${dir}
            COMPONENT ${part} FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE
            PATTERN "detail" EXCLUDE)
  endif()
endforeach()
install(FILES tramvel/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tramvel COMPONENT dev)

configure_package_config_file(cmake/TramvelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/TramvelConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tramvel)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TramvelConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TramvelConfig.cmake
              ${PROJECT_BINARY_DIR}/TramvelConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tramvel COMPONENT dev)

# pkg-config files, relocatable: the prefix is found from the file's own place, so that the
# package works wherever it is unpacked. Each lists its libraries, in the order above.
set(TRAMVEL_PC_tramvel_LIBRARIES code formfile controls headless model host base)
set(TRAMVEL_PC_tramvel-qt_LIBRARIES qtapp qt i18n)
set(TRAMVEL_PC_tramvel-designer_LIBRARIES designer component edit)
set(TRAMVEL_PC_tramvel-designer_REQUIRES tramvel-qt)
set(TRAMVEL_PC_tramvel-designer_DESCRIPTION "The Tramvel form designer in Qt 6 Widgets")
set(TRAMVEL_PC_tramvel_REQUIRES nlohmann_json zlib lua5.4)
set(TRAMVEL_PC_tramvel_DESCRIPTION "Tramvel wizard controls on the headless host, with form files")
set(TRAMVEL_PC_tramvel-qt_REQUIRES tramvel Qt6Widgets)
set(TRAMVEL_PC_tramvel-qt_DESCRIPTION "Tramvel wizard controls on the Qt 6 Widgets host")
file(RELATIVE_PATH tramvel_pc_up ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" tramvel_pc_up "${tramvel_pc_up}")
foreach(pc tramvel tramvel-qt tramvel-designer)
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
  set(part dev)
  if(pc MATCHES "^tramvel-(qt|designer)$")
    set(part qtdev)
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${part})
endforeach()
