# The desktop HUD's crosshair in a real window under Xvfb: one story session takes
# pictures standing, walking, standing again and firing (desktop_feel.json). The
# strip just outside the resting crosshair's ticks is covered while walking and
# firing, and clear once the player has stopped (the view behind it hardly moves
# between the walk's last frame, the stop and the shot).
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x720x24" ${GAME} --no-audio --fixed-step 0.0166667
                        --content ${CONTENT} --prefs ${OUT}/prefs.json
                        --window-script ${SCRIPTS}/desktop_feel.json --screenshot ${OUT}/last.png --frames 1500
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "window script finished in scene Gameplay")
  message(FATAL_ERROR "desktop_feel: exit ${rc}\n${out}\n${err}")
endif()
# Right of the centre of 1280x720, from 17 to 29 pixels out: empty while the
# crosshair rests (its ticks end 15 pixels out), covered once it opens.
set(strip 657 358 12 4)
foreach(shot walk fire)
  execute_process(COMMAND ${DIFF} ${OUT}/stand_again.png ${OUT}/${shot}.png ${strip} --min 20
                  RESULT_VARIABLE rc OUTPUT_VARIABLE d ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the crosshair did not open up when the player went to ${shot}: ${d}${e}")
  endif()
  message(STATUS "crosshair strip, stopped against ${shot}: ${d}")
endforeach()
