cmake_minimum_required(VERSION 3.25)
# The Debian packages of this build, as a user gets them: made with cpack, checked by lintian,
# installed by dpkg into scratch roots (all of them, and the headless development package alone), then
# the examples, the guide's projects and the README's pkg-config lines built against the
# unpacked files only, and run.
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
set(packages tramvel libtramvel-dev tramvel-component tramvel-doc)
if(WITH_QT)
  list(APPEND packages libtramvel-qt-dev)
endif()
set(debs "")
foreach(p ${packages})
  file(GLOB deb ${SCRATCH}/cpack/${p}_*.deb)
  if(NOT deb)
    message(FATAL_ERROR "cpack made no package ${p}")
  endif()
  set(deb_${p} ${deb})
  list(APPEND debs ${deb})
endforeach()

find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --fail-on error,warning --tag-display-limit 0 ${debs}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc OR out MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian (${rc}):\n${out}${err}")
  endif()
endif()

# What each package declares: run-time libraries of the command from what it links (libjpeg,
# opened at run time, declared), no Qt for a headless developer, Graphviz recommended.
function(expect_field deb field pattern)
  run("dpkg-deb -f" dpkg-deb -f ${deb} ${field})
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${deb}: ${field} does not match ${pattern}:\n${output}")
  endif()
endfunction()
expect_field(${deb_tramvel} Depends "libstdc.*libjpeg|libjpeg.*libstdc")
expect_field(${deb_libtramvel-dev} Depends "nlohmann-json3-dev")
# Form code: the command runs it on Lua's run-time library; building against it takes Lua's.
expect_field(${deb_tramvel} Depends "liblua5\\.4-0")
expect_field(${deb_libtramvel-dev} Depends "liblua5\\.4-dev")
run("dpkg-deb -f" dpkg-deb -f ${deb_libtramvel-dev} Depends)
if(output MATCHES "qt6")
  message(FATAL_ERROR "libtramvel-dev depends on Qt: ${output}")
endif()
expect_field(${deb_tramvel-doc} Architecture "all")
# A user of the command or the module installs no development package.
foreach(p tramvel tramvel-component)
  run("dpkg-deb -f" dpkg-deb -f ${deb_${p}} Depends)
  if(output MATCHES "-dev([ ,(]|$)")
    message(FATAL_ERROR "${p} depends on a development package: ${output}")
  endif()
endforeach()
if(WITH_QT)
  expect_field(${deb_tramvel} Depends "libqt6widgets6")
  expect_field(${deb_libtramvel-qt-dev} Depends "qt6-base-dev.*|libtramvel-dev \\(= ")
endif()
if(WITH_GRAPHVIZ)
  expect_field(${deb_tramvel} Recommends "libgvc6")
endif()

# Installs packages with dpkg into a scratch root as onto a machine that has what they depend
# on: the root's database holds the host's entries of the packages they name, so that dpkg
# checks their dependencies, among them each other's versions, and that no two of them hold
# one file. The host's own database and log are left alone.
function(dpkg_install root)
  set(admin ${root}/var/lib/dpkg)
  file(MAKE_DIRECTORY ${admin}/info ${admin}/updates)
  file(TOUCH ${admin}/available)
  set(status "")
  set(seen "")
  foreach(deb ${ARGN})
    run("dpkg-deb -f" dpkg-deb -f ${deb} Depends)
    string(REGEX REPLACE "\\([^)]*\\)" "" depends "${output}")
    string(REGEX MATCHALL "[a-z0-9][a-z0-9+.-]+" names "${depends}")
    foreach(name ${names})
      if(name MATCHES "^(lib)?tramvel" OR name IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${name})
      execute_process(COMMAND dpkg-query -s ${name} RESULT_VARIABLE rc OUTPUT_VARIABLE entry
                      ERROR_QUIET)
      if(rc EQUAL 0)
        string(APPEND status "${entry}\n")
        file(TOUCH ${admin}/info/${name}.list)
      endif()
    endforeach()
  endforeach()
  file(WRITE ${admin}/status "${status}")
  run("dpkg -i into ${root}" dpkg --root=${root} --log=/dev/null --force-not-root -i ${ARGN})
endfunction()
set(root ${SCRATCH}/root)
set(headless ${SCRATCH}/headless)
dpkg_install(${root} ${debs})
dpkg_install(${headless} ${deb_libtramvel-dev})
set(libdir ${LIBDIR})
set(doc ${root}/usr/share/doc/tramvel)
foreach(f bin/tramvel share/man/man1/tramvel.1.gz share/man/man1/tramvel-play.1.gz
          include/tramvel/frame/wizard_control.h include/tramvel/version.h
          ${libdir}/cmake/Tramvel/TramvelConfig.cmake ${libdir}/pkgconfig/tramvel.pc
          ${libdir}/tramvel/libTramvel.so
          share/doc/tramvel/README.md share/doc/tramvel/docs/guide.md
          share/doc/tramvel/docs/reference/WizardControl.md
          share/doc/tramvel/examples/setup.form.json share/doc/tramvel/examples/setup.flow
          share/doc/tramvel/examples/setup.lua share/doc/tramvel/examples/setup.sh
          share/doc/tramvel/examples/images/side.bmp share/doc/tramvel/examples/screenshots/step1.png
          share/doc/tramvel/examples/headless/CMakeLists.txt
          share/doc/tramvel/examples/embed/main.cpp)
  if(NOT EXISTS ${root}/usr/${f})
    message(FATAL_ERROR "the packages have no /usr/${f}")
  endif()
endforeach()
foreach(p ${packages})
  foreach(f copyright changelog.gz)
    if(NOT EXISTS ${root}/usr/share/doc/${p}/${f})
      message(FATAL_ERROR "${p} has no /usr/share/doc/${p}/${f}")
    endif()
  endforeach()
endforeach()
file(GLOB qt_files ${headless}/usr/include/tramvel/qt* ${headless}/usr/${libdir}/libtramvel_qt*)
if(qt_files)
  message(FATAL_ERROR "libtramvel-dev holds Qt parts: ${qt_files}")
endif()
# The README's pictures and the documents' links to each other are where their links lead.
file(READ ${doc}/README.md readme)
string(REGEX MATCHALL "\\(examples/[a-z0-9_/-]+\\.png\\)" images "${readme}")
if(NOT images)
  message(FATAL_ERROR "the README shows no picture")
endif()
foreach(document README.md docs/guide.md)
  file(READ ${doc}/${document} text)
  get_filename_component(dir ${doc}/${document} DIRECTORY)
  # "](" marked first: a bracket in a list's item would keep it from being split
  string(REPLACE "](" " @link:" text "${text}")
  string(REGEX MATCHALL " @link:[A-Za-z0-9_./-]+[.][a-z]+[)#]" links "${text}")
  foreach(link ${links})
    string(REGEX REPLACE "^ @link:|[)#]$" "" target "${link}")
    if(NOT EXISTS ${dir}/${target})
      message(FATAL_ERROR "${document} links to ${target}, which the packages do not hold")
    endif()
  endforeach()
endforeach()

run("the packaged tramvel --help" ${root}/usr/bin/tramvel --help)
if(NOT output MATCHES "play")
  message(FATAL_ERROR "the packaged tramvel lists no play command:\n${output}")
endif()

set(flags "")
if(SANITIZE)
  set(flags "-fsanitize=${SANITIZE}")
endif()
set(ENV{QT_QPA_PLATFORM} offscreen)
# Configures and builds a project against a root; extra arguments go to the configuration.
function(build_project name source prefix)
  run("configuring ${name}" ${CMAKE_COMMAND} -S ${source} -B ${SCRATCH}/build/${name}
      -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}/usr "-DCMAKE_CXX_FLAGS=${flags}"
      "-DCMAKE_EXE_LINKER_FLAGS=${flags}" ${ARGN})
  run("building ${name}" ${CMAKE_COMMAND} --build ${SCRATCH}/build/${name})
endfunction()
# Runs a program, which must print pattern; a window that waits for a user fails in time.
function(expect_run what pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
                  TIMEOUT 300)
  if(rc)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "${what} printed no \"${pattern}\":\n${out}")
  endif()
endfunction()

# The packaged sample's script on the packaged command, as a user runs it from the
# documentation: the sample's code beside it refuses an empty folder and takes a given one.
set(ENV{PATH} "${root}/usr/bin:$ENV{PATH}")
foreach(folder "/srv/tramvel" "")
  execute_process(COMMAND sh examples/setup.sh --headless --set "txtFolder.Text=\"${folder}\""
                  WORKING_DIRECTORY ${doc} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(folder AND (rc OR NOT out MATCHES "Installing Tramvel \\(Typical\\) into /srv/tramvel"))
    message(FATAL_ERROR "the packaged setup.sh did not install into ${folder} (${rc}):\n${out}")
  elseif(NOT folder AND (NOT rc OR NOT out MATCHES "The folder must not be empty"))
    message(FATAL_ERROR "the packaged sample's code did not refuse an empty folder (${rc}):\n${out}")
  endif()
endforeach()

# Without Qt: the headless example and the guide's GoogleTest project on libtramvel-dev alone,
# with Qt out of reach, so that find_package(Tramvel) looking for Qt fails them.
set(no_qt -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)
build_project(headless ${doc}/examples/headless ${headless} ${no_qt})
expect_run("the headless example" "step 4\nFinished" ${SCRATCH}/build/headless/tramvel_headless_example
           ${doc}/examples/setup.form.json)
set(blocks ${SCRATCH}/blocks)
foreach(document README.md docs/guide.md)
  run("the code blocks of ${document}" ${PYTHON} ${SOURCE}/tests/docs/check_code_blocks.py
      ${doc}/${document} ${doc} ${blocks})
endforeach()
file(COPY ${doc}/examples/setup.form.json ${doc}/examples/images DESTINATION ${blocks}/guide-test)
build_project(guide-test ${blocks}/guide-test ${headless} ${no_qt})
expect_run("the guide's GoogleTest example" "PASSED.*2 tests" ${SCRATCH}/build/guide-test/wizard_test)
# The Qt component is not there without libtramvel-qt-dev: a clear failure.
file(WRITE ${SCRATCH}/wants-qt/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\nproject(wants_qt LANGUAGES CXX)\n"
     "find_package(Tramvel REQUIRED COMPONENTS Qt)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SCRATCH}/wants-qt -B ${SCRATCH}/build/wants-qt
                        -DCMAKE_PREFIX_PATH=${headless}/usr ${no_qt}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc OR NOT out MATCHES "Qt")
  message(FATAL_ERROR "COMPONENTS Qt without the Qt package did not fail naming Qt:\n${out}")
endif()

# The Qt programs take most of the time; a sanitizer build leaves them to the plain build's run
# of this test (scripts/test.sh), which builds and runs them.
set(build_qt ${WITH_QT})
if(SANITIZE)
  set(build_qt OFF)
endif()
if(build_qt)
  # The embedding example from the documentation, clicked through to Finish.
  build_project(embed ${doc}/examples/embed ${root})
  expect_run("the embedding example" "Finished" ${SCRATCH}/build/embed/tramvel_embed_example
             ${doc}/examples/setup.form.json --click-through)
  # The signals example with a user who types a name into its mandatory field.
  build_project(qt_wizard ${doc}/examples/qt_wizard ${root}
                -DCMAKE_PROJECT_INCLUDE=${CMAKE_CURRENT_LIST_DIR}/doc_project.cmake
                -DEXTRA_TARGET=tramvel_qt_wizard_example
                -DEXTRA_SOURCES=${CMAKE_CURRENT_LIST_DIR}/click_through.cpp)
  expect_run("the signals example" "Created the account ada"
             ${SCRATCH}/build/qt_wizard/tramvel_qt_wizard_example
             ${doc}/examples/qt_wizard/account.form.json)
  # The guide's Qt program with its CMakeLists.txt, on a form the packaged command makes, with
  # a user clicking Next to Finish; the guide's handler fragment compiled beside it.
  build_project(guide-qt ${blocks}/guide-qt ${root}
                -DCMAKE_PROJECT_INCLUDE=${CMAKE_CURRENT_LIST_DIR}/doc_project.cmake
                -DEXTRA_TARGET=mywizard -DEXTRA_SOURCES=${CMAKE_CURRENT_LIST_DIR}/click_through.cpp
                -DFRAGMENTS=${blocks}/guide-qt/rules.cpp)
  run("tramvel new" ${CMAKE_COMMAND} -E chdir ${SCRATCH} ${root}/usr/bin/tramvel new
      wizard.form.json --panes 3)
  expect_run("the guide's Qt example" "Finished" ${CMAKE_COMMAND} -E chdir ${SCRATCH}
             ${SCRATCH}/build/guide-qt/mywizard)
endif()

# The README's pkg-config lines, as written, in a folder whose main.cpp is an example of that
# kind: the headless one for tramvel, the embedding one for tramvel-qt.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${root}/usr/${libdir}/pkgconfig)
  set(ENV{CXXFLAGS} "${flags}")
  file(STRINGS ${blocks}/readme-pkg-config/build.sh lines REGEX "pkg-config")
  if(NOT lines)
    message(FATAL_ERROR "the README shows no pkg-config line")
  endif()
  foreach(line ${lines})
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    set(example headless)
    if(line MATCHES "tramvel-(qt|designer)")
      set(example embed)
      if(NOT build_qt)
        continue()
      endif()
    endif()
    set(dir ${SCRATCH}/pc-${example})
    file(COPY ${doc}/examples/${example}/main.cpp DESTINATION ${dir})
    run("the README's \"${line}\"" bash -c "${line} \$CXXFLAGS -o program" WORKING_DIRECTORY ${dir})
    set(args ${doc}/examples/setup.form.json)
    if(example STREQUAL "embed")
      list(APPEND args --click-through)
    endif()
    expect_run("the program of \"${line}\"" "Finished" ${dir}/program ${args})
  endforeach()
endif()
