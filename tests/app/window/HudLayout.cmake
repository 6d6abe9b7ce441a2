# The desktop HUD layout in a real window under Xvfb: after mouse input the touch
# controls (the FIRE button and the story's gun buttons among them) are not drawn;
# after a tap they are.
file(MAKE_DIRECTORY ${OUT})
set(fire 1060 440 140 140)  # the FIRE button, bottom right
set(guns 280 195 120 170)   # SNIPER, AK-47 and SWITCH, left of centre
foreach(name hud_mouse hud_touch)
  execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x720x24" ${GAME} --no-audio --fixed-step 0.0166667
                          --content ${CONTENT} --prefs ${OUT}/${name}-prefs.json
                          --window-script ${SCRIPTS}/${name}.json --screenshot ${OUT}/${name}.png --frames 1000
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "window script finished in scene Gameplay")
    message(FATAL_ERROR "${name}: exit ${rc}\n${out}\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${DIFF} ${OUT}/hud_mouse.png ${OUT}/hud_touch.png ${fire} --min 12
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the FIRE button's corner looks the same with mouse and with touch: ${out}${err}")
endif()
message(STATUS "FIRE button corner, mouse against touch: ${out}")
execute_process(COMMAND ${DIFF} ${OUT}/hud_mouse.png ${OUT}/hud_touch.png ${guns} --min 12
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the gun buttons look the same with mouse and with touch: ${out}${err}")
endif()
message(STATUS "gun buttons, mouse against touch: ${out}")
