# tramvel_include_reach(<target> <path>... [EXCEPT <subfolder>...]): puts the given folders or
# files of the tree (paths from its root, e.g. tramvel/host) on <target>'s include path, and on
# the path of what links it, and nothing else of the tree; a subfolder named after EXCEPT (a
# layer of its own, e.g. play/qt) is left out of its parent. Each target gets a folder of its own in the build,
# include/<target>/, holding links to the sources at the same paths, so an include keeps its
# spelling ("tramvel/host/error.h"), an editor lands on the file in the tree, and a target only
# finds the headers of the layers it links: the compiler refuses a crossing.
#
# The install is unchanged: this is the build's interface only. The tree's root is taken from
# the project that includes this file, its build folder likewise.
set(TRAMVEL_REACH_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(TRAMVEL_REACH_BINARY_DIR ${PROJECT_BINARY_DIR}/include)

function(tramvel_include_reach target)
  cmake_parse_arguments(R "" "" "EXCEPT" ${ARGN})
  set(dir ${TRAMVEL_REACH_BINARY_DIR}/${target})
  set(wanted "")
  # A folder with a subfolder left out is a folder of the build linking each of its other
  # entries; the glob configures again when an entry is added.
  set(paths "")
  foreach(path ${R_UNPARSED_ARGUMENTS})
    set(inner "")
    foreach(except ${R_EXCEPT})
      get_filename_component(parent ${except} DIRECTORY)
      if(parent STREQUAL path)
        list(APPEND inner ${except})
      endif()
    endforeach()
    if(NOT inner)
      list(APPEND paths ${path})
      continue()
    endif()
    if(IS_SYMLINK ${dir}/${path})
      file(REMOVE ${dir}/${path})
    endif()
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${TRAMVEL_REACH_SOURCE_DIR}
         ${TRAMVEL_REACH_SOURCE_DIR}/${path}/*)
    list(REMOVE_ITEM entries ${inner})
    list(APPEND paths ${entries})
  endforeach()
  foreach(path ${paths})
    set(source ${TRAMVEL_REACH_SOURCE_DIR}/${path})
    set(link ${dir}/${path})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "tramvel_include_reach(${target}): no ${path} in the tree")
    endif()
    list(APPEND wanted ${link})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} old)
      if(old STREQUAL source)
        continue()
      endif()
      file(REMOVE ${link})
    elseif(IS_DIRECTORY ${link})
      # A folder of links an EXCEPT made before: its links go first, so that removing the
      # folder cannot reach into the tree.
      file(GLOB_RECURSE inner_links LIST_DIRECTORIES true ${link}/*)
      foreach(entry ${inner_links})
        if(IS_SYMLINK ${entry})
          file(REMOVE ${entry})
        endif()
      endforeach()
      file(REMOVE_RECURSE ${link})
    endif()
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endforeach()
  # A path dropped from the list since the last configure must not stay reachable. Only links
  # are removed, never what they point to.
  file(GLOB_RECURSE present LIST_DIRECTORIES true ${dir}/*)
  foreach(entry ${present})
    if(IS_SYMLINK ${entry} AND NOT entry IN_LIST wanted)
      file(REMOVE ${entry})
    endif()
  endforeach()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${dir}>)
endfunction()
