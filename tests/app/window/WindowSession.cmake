# Plays a window script under a virtual display and checks the screenshot it leaves.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# A player's key bindings left in the data folder by an earlier version of the game.
if(DEFINED OLD_BINDINGS)
  file(MAKE_DIRECTORY $ENV{XDG_DATA_HOME}/strikeforce)
  file(COPY_FILE ${OLD_BINDINGS} $ENV{XDG_DATA_HOME}/strikeforce/keybindings.json)
endif()
set(scene_args "")
if(DEFINED START_SCENE)
  set(scene_args --scene ${START_SCENE})
endif()
execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x720x24" ${GAME} --no-audio --fixed-step 0.0166667
                        --content ${CONTENT} --prefs ${OUT}/window-prefs.json
                        ${scene_args} --window-script ${SCRIPT} --screenshot ${OUT}/${NAME}.png --frames ${FRAMES}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}\n${out}\n${err}")
endif()
if(NOT out MATCHES "window script finished in scene ${EXPECT_SCENE}")
  message(FATAL_ERROR "the session did not end in ${EXPECT_SCENE}:\n${out}\n${err}")
endif()
file(SIZE ${OUT}/${NAME}.png size)
if(size LESS 20000)
  message(FATAL_ERROR "screenshot ${OUT}/${NAME}.png is only ${size} bytes")
endif()
