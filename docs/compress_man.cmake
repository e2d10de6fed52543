# Compresses each man page of DIR beside itself, as Debian installs them: gzip -9 without
# the file's name and time, so that the same page gives the same bytes.
file(GLOB pages ${DIR}/*.1)
foreach(page ${pages})
  execute_process(COMMAND ${GZIP} -9nc ${page} OUTPUT_FILE ${page}.gz RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "gzip ${page}: ${rc}")
  endif()
endforeach()
