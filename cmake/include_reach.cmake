# tramvel_include_reach(<target> <path>... [EXCEPT <subfolder>...]): puts the given folders or
# files of the tree (paths from its root, e.g. tramvel/host) on <target>'s include path, and on
# the path of what links it, and nothing else of the tree; a subfolder named after EXCEPT (a
# layer of its own, e.g. play/qt) is left out of its parent. Each target gets a folder of its
# own in the build, include/<target>/, holding links to the sources at the same paths, so an
# include keeps its spelling ("tramvel/host/error.h"), an editor lands on the file in the tree,
# and a target only finds the headers of the layers it links: the compiler refuses a crossing.
#
# A folder's private headers (*_p.h, detail/) are left out of it too, and go to
# include/<target>.private/, on the target's own path only (and on the tests', through the
# global property TRAMVEL_PRIVATE_REACH), so no other layer finds them.
#
# The install is unchanged: this is the build's interface only. The tree's root is taken from
# the project that includes this file, its build folder likewise.
set(TRAMVEL_REACH_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(TRAMVEL_REACH_BINARY_DIR ${PROJECT_BINARY_DIR}/include)

# Makes <dir> hold a link for each of <paths>, and no other link.
function(tramvel_reach_links dir paths)
  set(wanted "")
  file(MAKE_DIRECTORY ${dir})
  file(REAL_PATH ${dir} real_dir)
  foreach(path ${paths})
    set(source ${TRAMVEL_REACH_SOURCE_DIR}/${path})
    set(link ${dir}/${path})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "tramvel_include_reach: no ${path} in the tree")
    endif()
    list(APPEND wanted ${link})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} old)
      if(old STREQUAL source)
        continue()
      endif()
      file(REMOVE ${link})
    elseif(IS_DIRECTORY ${link})
      # A folder of links made before for a folder that is now linked whole: its links go
      # first, so that removing the folder cannot reach into the tree.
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
    # Never write through a link into the tree (a folder linked whole before, now linked entry
    # by entry, is a link until it is removed above).
    file(REAL_PATH ${parent} real_parent)
    string(FIND "${real_parent}/" "${real_dir}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "tramvel_include_reach: ${link} would be made in ${real_parent}")
    endif()
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endforeach()
  # A path dropped since the last configure must not stay reachable. Only links are removed,
  # never what they point to (the glob does not follow them).
  file(GLOB_RECURSE present LIST_DIRECTORIES true ${dir}/*)
  foreach(entry ${present})
    if(IS_SYMLINK ${entry} AND NOT entry IN_LIST wanted)
      file(REMOVE ${entry})
    endif()
  endforeach()
endfunction()

function(tramvel_include_reach target)
  cmake_parse_arguments(R "" "" "EXCEPT" ${ARGN})
  set(src ${TRAMVEL_REACH_SOURCE_DIR})
  set(dir ${TRAMVEL_REACH_BINARY_DIR}/${target})
  # A folder with entries left out is a folder of the build linking each of its other entries;
  # the globs configure again when an entry is added.
  set(paths "")
  set(private "")
  foreach(path ${R_UNPARSED_ARGUMENTS})
    set(hidden "")
    foreach(except ${R_EXCEPT})
      get_filename_component(parent ${except} DIRECTORY)
      if(parent STREQUAL path)
        list(APPEND hidden ${except})
      endif()
    endforeach()
    if(IS_DIRECTORY ${src}/${path})
      file(GLOB own_private CONFIGURE_DEPENDS RELATIVE ${src} ${src}/${path}/*_p.h)
      if(IS_DIRECTORY ${src}/${path}/detail)
        list(APPEND own_private ${path}/detail)
      endif()
      list(APPEND hidden ${own_private})
      list(APPEND private ${own_private})
    endif()
    if(NOT hidden)
      list(APPEND paths ${path})
      continue()
    endif()
    if(IS_SYMLINK ${dir}/${path})
      file(REMOVE ${dir}/${path})
    endif()
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${src} ${src}/${path}/*)
    list(REMOVE_ITEM entries ${hidden})
    list(APPEND paths ${entries})
  endforeach()

  tramvel_reach_links(${dir} "${paths}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${dir}>)
  if(private OR IS_DIRECTORY ${dir}.private)
    tramvel_reach_links(${dir}.private "${private}")
  endif()
  if(private)
    if(scope STREQUAL "PUBLIC")
      set(scope PRIVATE)
    endif()
    target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${dir}.private>)
    set_property(GLOBAL APPEND PROPERTY TRAMVEL_PRIVATE_REACH ${dir}.private)
  endif()
endfunction()
