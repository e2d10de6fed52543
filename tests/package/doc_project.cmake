# Included into a documentation example's project (CMAKE_PROJECT_INCLUDE): once the project's
# own CMakeLists.txt has run, the program EXTRA_TARGET also gets EXTRA_SOURCES, and the
# fragments written from the document beside it (FRAGMENTS) are compiled against the same
# libraries.
function(tramvel_doc_project_end)
  if(EXTRA_SOURCES)
    target_sources(${EXTRA_TARGET} PRIVATE ${EXTRA_SOURCES})
  endif()
  if(FRAGMENTS)
    get_target_property(libs ${EXTRA_TARGET} LINK_LIBRARIES)
    add_library(doc_fragments OBJECT ${FRAGMENTS})
    target_link_libraries(doc_fragments PRIVATE ${libs})
  endif()
endfunction()
cmake_language(DEFER CALL tramvel_doc_project_end)
