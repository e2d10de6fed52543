# Installs the libraries, their headers, the tramvel command and a CMake package, so that a
# project can find_package(Tramvel) and link tramvel::controls and a host.
include(CMakePackageConfigHelpers)

set(tramvel_installed tramvel_host tramvel_model tramvel_headless tramvel_controls)
foreach(t formfile qt qtapp)
  if(TARGET tramvel_${t})
    list(APPEND tramvel_installed tramvel_${t})
  endif()
endforeach()
foreach(t ${tramvel_installed})
  string(REPLACE "tramvel_" "" short ${t})
  set_target_properties(${t} PROPERTIES EXPORT_NAME ${short})
endforeach()

install(TARGETS ${tramvel_installed} EXPORT TramvelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(dir host model headless frame pane pages about standard formfile qt qtapp component)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
    install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tramvel/${dir}
            FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()
install(FILES ${TRAMVEL_INCLUDE_DIR}/tramvel/version.h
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
