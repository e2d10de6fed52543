cmake_minimum_required(VERSION 3.25)
# cpack -G DEB from the existing build, dpkg -x into a scratch root, then the consumer built
# against that root with find_package and with pkg-config.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
run("cpack" ${CMAKE_COMMAND} -E chdir ${BUILD} cpack -G DEB -B ${SCRATCH}/cpack)
file(GLOB debs ${SCRATCH}/cpack/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${SCRATCH}/cpack, found: ${debs}")
endif()

# What the package declares.
run("dpkg-deb -f" dpkg-deb -f ${debs} Package Depends)
message(STATUS "${output}")
# libjpeg is opened at run time, so no linked library tells dpkg-shlibdeps of it.
set(needs nlohmann-json3-dev libstdc libjpeg)
if(WITH_QT)
  list(APPEND needs qt6-base-dev libqt6widgets6)
endif()
foreach(n ${needs})
  if(NOT output MATCHES "${n}")
    message(FATAL_ERROR "the package does not depend on ${n}:\n${output}")
  endif()
endforeach()

set(root ${SCRATCH}/root)
run("dpkg -x" dpkg-deb -x ${debs} ${root})
foreach(f bin/tramvel share/man/man1/tramvel.1.gz share/man/man1/tramvel-play.1.gz
          include/tramvel/frame/wizard_control.h include/tramvel/version.h
          lib/cmake/Tramvel/TramvelConfig.cmake lib/pkgconfig/tramvel.pc
          share/doc/tramvel/README.md share/doc/tramvel/docs/guide.md
          share/doc/tramvel/docs/reference/WizardControl.md)
  if(NOT EXISTS ${root}/usr/${f})
    message(FATAL_ERROR "the package has no /usr/${f}")
  endif()
endforeach()
run("the packaged tramvel --help" ${root}/usr/bin/tramvel --help)
if(NOT output MATCHES "play")
  message(FATAL_ERROR "the packaged tramvel lists no play command:\n${output}")
endif()
find_program(MAN man)
if(MAN)
  file(GLOB pages ${root}/usr/share/man/man1/*.1.gz)
  foreach(page ${pages})
    execute_process(COMMAND ${MAN} --warnings -l ${page} RESULT_VARIABLE rc
                    OUTPUT_QUIET ERROR_VARIABLE warnings)
    if(rc OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "man -l ${page}: ${rc}\n${warnings}")
    endif()
  endforeach()
endif()

set(flags "")
if(SANITIZE)
  set(flags "-fsanitize=${SANITIZE}")
endif()

# CMake: the consumer project, found through the unpacked package only.
run("configuring the consumer" ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/cmake -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${root}/usr "-DCMAKE_CXX_FLAGS=${flags}"
    "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
run("building the consumer" ${CMAKE_COMMAND} --build ${SCRATCH}/cmake)
run("the consumer (CMake)" ${SCRATCH}/cmake/consumer)

# pkg-config: the same program, compiled by hand.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${root}/usr/lib/pkgconfig)
  run("pkg-config tramvel" ${PKG_CONFIG} --cflags --libs tramvel)
  string(STRIP "${output}" pc)
  separate_arguments(pc UNIX_COMMAND "${pc}")
  separate_arguments(sanitize UNIX_COMMAND "${flags}")
  run("compiling the consumer with pkg-config" ${CXX} -std=c++20 ${sanitize}
      ${SOURCE}/main.cpp ${pc} -o ${SCRATCH}/consumer-pc)
  run("the consumer (pkg-config)" ${SCRATCH}/consumer-pc)
  if(WITH_QT)
    # The embedding example on the Qt host, clicked through to Finish without a display.
    run("pkg-config tramvel-qt" ${PKG_CONFIG} --cflags --libs tramvel-qt)
    string(STRIP "${output}" pc)
    separate_arguments(pc UNIX_COMMAND "${pc}")
    run("compiling the embedding example with pkg-config" ${CXX} -std=c++20 ${sanitize}
        ${EXAMPLES}/embed/main.cpp ${pc} -o ${SCRATCH}/embed-pc)
    set(ENV{QT_QPA_PLATFORM} offscreen)
    run("the embedding example (pkg-config)" ${SCRATCH}/embed-pc
        ${EXAMPLES}/setup.form.json --click-through)
    if(NOT output MATCHES "Finished")
      message(FATAL_ERROR "the embedding example did not finish:\n${output}")
    endif()
  endif()
endif()
