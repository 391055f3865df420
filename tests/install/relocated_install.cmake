# Installs the build into a staging prefix, moves the tree elsewhere and runs the moved game:
# it must find its data and its generated audio beside its own binary, not in the build tree
# it came from (which still exists, so a missing file is hidden each time to see which folder
# the game reads).
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(staged ${WORK_DIR}/staged)
set(tree ${WORK_DIR}/moved)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${staged}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${out}${err}")
endif()
file(RENAME ${staged} ${tree})

# Where Linux desktops look, and only what the game loads at run time.
set(expected
  bin/stoker
  share/stoker/config/settings.json
  share/stoker/data/tuning.json
  share/stoker/sprites/branding/app_icon.svgz
  share/stoker/sprites/sprites.json
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size ${ICON_SIZES})
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${tree}/${f})
    fail("the installed tree lacks ${f}")
  endif()
endforeach()
file(GLOB audio ${tree}/share/stoker/audio/*)
if(NOT audio)
  fail("the installed tree holds no generated audio")
endif()
# The sprites go out gzipped only.
file(GLOB_RECURSE stray ${tree}/share/stoker/*.md ${tree}/share/stoker/sprites/*.svg)
if(stray)
  fail("files that should not ship were installed: ${stray}")
endif()

# Runs the moved binary from an unrelated folder with no asset overrides.
# --verbose: a publish build keeps its warnings off the terminal, and these checks read them.
function(run_game frames out_rc out_log)
  file(MAKE_DIRECTORY ${WORK_DIR}/cwd)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=STOKER_ASSETS --unset=STOKER_GENERATED_ASSETS
      SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy STOKER_ATLAS_CACHE=off
      ${tree}/bin/stoker --headless --frames ${frames} --data-dir ${WORK_DIR}/data
      --dump-tree ${WORK_DIR}/tree.json --verbose
    WORKING_DIRECTORY ${WORK_DIR}/cwd
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_log} "${out}${err}" PARENT_SCOPE)
endfunction()

# The whole tree: the game reaches its game scene with every sound loaded.
run_game(300 rc log)
if(NOT rc EQUAL 0)
  fail("the moved game exited with ${rc}:\n${log}")
endif()
if(log MATCHES "could not be loaded|cannot be read|can't be read|using a placeholder")
  fail("the moved game missed some of its files:\n${log}")
endif()
file(READ ${WORK_DIR}/tree.json dump)
string(JSON scene ERROR_VARIABLE json_error GET "${dump}" scene)
if(NOT scene STREQUAL "Game")
  fail("the moved game did not reach its game scene (scene '${scene}' ${json_error})")
endif()

# A data file hidden in the moved tree stops the start and is named there.
set(tuning ${tree}/share/stoker/data/tuning.json)
file(RENAME ${tuning} ${WORK_DIR}/tuning.json)
run_game(10 rc log)
file(RENAME ${WORK_DIR}/tuning.json ${tuning})
string(FIND "${log}" "${tuning}" named)
if(rc EQUAL 0 OR named EQUAL -1)
  fail("with ${tuning} hidden the game exited with ${rc} and did not name it:\n${log}")
endif()

# A sound hidden in the moved tree is missed there: the generated root moved with the tree.
list(GET audio 0 sound)
file(RENAME ${sound} ${WORK_DIR}/sound)
run_game(300 rc log)
file(RENAME ${WORK_DIR}/sound ${sound})
string(FIND "${log}" "${sound}" named)
if(NOT rc EQUAL 0 OR named EQUAL -1)
  fail("with ${sound} hidden the game exited with ${rc} and did not name it:\n${log}")
endif()
