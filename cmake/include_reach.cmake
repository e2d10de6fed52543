# tramvel_include_reach(<target> <path>...): puts the given folders or files of the tree (paths
# from its root, e.g. tramvel/host) on <target>'s include path, and on the path of what links it,
# and nothing else of the tree. Each target gets a folder of its own in the build,
# include/<target>/, holding links to the sources at the same paths, so an include keeps its
# spelling ("tramvel/host/error.h"), an editor lands on the file in the tree, and a target only
# finds the headers of the layers it links: the compiler refuses a crossing.
#
# The install is unchanged: this is the build's interface only. The tree's root is taken from
# the project that includes this file, its build folder likewise.
set(TRAMVEL_REACH_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(TRAMVEL_REACH_BINARY_DIR ${PROJECT_BINARY_DIR}/include)

function(tramvel_include_reach target)
  set(dir ${TRAMVEL_REACH_BINARY_DIR}/${target})
  set(wanted "")
  foreach(path ${ARGN})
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
