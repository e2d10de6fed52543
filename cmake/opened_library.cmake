# tramvel_opened_library(<prefix> <library file> <source> [RECOMMENDS]): for a system library
# that <source> opens at run time (tramvel/base/shared_library.h) instead of linking, defines
# <prefix>_LIBRARY there,
# the versioned name to open (libjpeg.so.62 for .../libjpeg.so), and <prefix>_LINK_LIBRARY, the
# development name to fall back on; and, where dpkg knows the file, adds the Debian package
# that holds it to the packages' dependencies, which dpkg-shlibdeps no longer finds (with
# RECOMMENDS, for a library that only a feature opens, to what the command recommends).
function(tramvel_opened_library prefix library source)
  file(REAL_PATH "${library}" real)
  get_filename_component(link "${library}" NAME)
  get_filename_component(file "${real}" NAME)
  string(REGEX MATCH "^.*\\.so\\.[0-9]+" soname "${file}")
  if(NOT soname)
    set(soname "${link}")
  endif()
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS
               ${prefix}_LIBRARY="${soname}" ${prefix}_LINK_LIBRARY="${link}")
  find_program(TRAMVEL_DPKG_QUERY dpkg-query)
  if(TRAMVEL_DPKG_QUERY)
    execute_process(COMMAND ${TRAMVEL_DPKG_QUERY} -S "${real}" RESULT_VARIABLE rc
                    OUTPUT_VARIABLE owner ERROR_QUIET)
    if(rc EQUAL 0)
      # "libjpeg62-turbo:amd64: /usr/lib/..." or "libgvc6: /usr/lib/..."
      string(REGEX REPLACE ":.*" "" owner "${owner}")
      if(ARGV3 STREQUAL "RECOMMENDS")
        set_property(GLOBAL APPEND PROPERTY TRAMVEL_DEB_RECOMMENDS ${owner})
      else()
        set_property(GLOBAL APPEND PROPERTY TRAMVEL_DEB_DEPENDS ${owner})
      endif()
    endif()
  endif()
endfunction()
