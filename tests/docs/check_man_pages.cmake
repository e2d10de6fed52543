# The man pages as man shows them: every page without a groff warning, and the help's line
# formats (an indented line under a sentence ending in ":") kept as lines of their own, not
# run into the text around them or shown as headings.
cmake_minimum_required(VERSION 3.25)
file(GLOB pages ${MAN_DIR}/*.1.gz)
if(NOT pages)
  message(FATAL_ERROR "no compressed man pages in ${MAN_DIR}")
endif()
set(ENV{MANWIDTH} 100)
set(shown "")
foreach(page ${pages})
  execute_process(COMMAND ${MAN} --warnings -l ${page} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(rc OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man -l ${page}: ${rc}\n${warnings}")
  endif()
  get_filename_component(name ${page} NAME)
  # man shows Unicode hyphens where it breaks words; the lines below are short enough.
  string(REGEX REPLACE "\n[ ]*" "\n" text "${text}")
  set(shown_${name} "\n${text}")
endforeach()

# page, a line man must show as it stands (leading spaces aside), and one it must not show.
set(cases
  "tramvel-check.1.gz|CTL.ENTRY: error N (SOURCE): DESCRIPTION|"
  "tramvel-check.1.gz|CTL.ENTRY: not a saved setting of TYPE|"
  "tramvel-check.1.gz|FORM:LINE:COLUMN: warning: CTL.PROPERTY: MESSAGE|skipped and why"
  "tramvel-design.1.gz|FORM:LINE:COLUMN: warning: CTL.PROP: picture file not found: PATH|"
  "tramvel-play.1.gz|FORM:LINE:COLUMN: warning: CTL.PROP: picture file not found: PATH|"
  "tramvel-play.1.gz|frmAbout.lblVersion = \"Version M.N          Build R\"|"
  "tramvel-play.1.gz|skipped: PROCEDURE: error N (SOURCE): DESCRIPTION|"
  "tramvel-play.1.gz|actions|"
  "tramvel-edit.1.gz|resize:CTL=WIDTH,HEIGHT|"
  "tramvel-version.1.gz|Version M.N          Build R|Prints the version line of this build as the About box shows it")
set(failures "")
foreach(case ${cases})
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 page)
  list(GET case 1 line)
  list(GET case 2 heading)
  string(FIND "${shown_${page}}" "\n${line}\n" at)
  if(at LESS 0)
    string(APPEND failures "${page} does not show the line \"${line}\"\n")
  endif()
  if(heading)
    string(FIND "${shown_${page}}" "\n${heading}\n" at)
    if(at GREATER_EQUAL 0)
      string(APPEND failures "${page} shows \"${heading}\" as a line of its own (a heading)\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
