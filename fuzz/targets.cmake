if(TARGET tramvel::formfile)
  tramvel_fuzz_target(formfile SOURCES formfile_fuzz.cpp
                      LIBS tramvel::formfile tramvel::controls tramvel::headless)
  # The readers' documents are compared as the tests compare them.
  foreach(t fuzz_formfile fuzz_replay_formfile)
    if(TARGET ${t})
      tramvel_include_reach(${t} tests/support/form_document.h)
    endif()
  endforeach()
endif()
tramvel_fuzz_target(picture_header SOURCES picture_header_fuzz.cpp LIBS tramvel::base)
if(TARGET tramvel::play)
  tramvel_fuzz_target(play SOURCES play_fuzz.cpp LIBS tramvel::play
                      DEFINES TRAMVEL_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
endif()
if(TARGET tramvel::play AND TARGET tramvel::edit)
  tramvel_fuzz_target(content SOURCES content_fuzz.cpp LIBS tramvel::play tramvel_edit_library
                      DEFINES TRAMVEL_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
endif()
