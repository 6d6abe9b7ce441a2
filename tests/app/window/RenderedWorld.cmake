# What the desktop draws of the world, in a real window under Xvfb: the sun's
# shadow lies on the ground beside the building (those pixels differ from the
# same session with shadows switched off in content/desktop/graphics.json, while
# open sunlit ground does not), aiming brings the gun onto the view's centre, a
# shot's tracer shows between the gun and the crosshair (against the same session
# with tracers switched off in content/desktop/hud.json), and
# the weapons screen shows a picture of the weapon's model (those pixels differ
# from the same screen with the models folder gone). At half the render scale the
# world is drawn coarser while the interface over it stays pixel for pixel the same.
file(MAKE_DIRECTORY ${OUT})
set(xvfb xvfb-run -a -s "-screen 0 1280x720x24")
# The bomb mission (story level object 2) starts in the open yard, beside the building;
# the played story mission starts in the compound under fire.
set(args --no-audio --fixed-step 0.0166667 --story-level 2 --window-script ${SCRIPTS}/rendered_world.json --frames 1200)

file(REMOVE_RECURSE ${OUT}/no-shadows)
file(COPY ${CONTENT}/ DESTINATION ${OUT}/no-shadows)
file(READ ${CONTENT}/desktop/graphics.json graphics)
string(REPLACE "\"enabled\": true, \"size\"" "\"enabled\": false, \"size\"" graphics "${graphics}")
if(NOT graphics MATCHES "\"enabled\": false, \"size\"")
  message(FATAL_ERROR "could not switch the shadows off in a copy of graphics.json")
endif()
file(WRITE ${OUT}/no-shadows/desktop/graphics.json "${graphics}")
# ... and without tracers.
file(READ ${CONTENT}/desktop/hud.json hud)
string(REGEX REPLACE "\"tracerSpeed\": [0-9.]+" "\"tracerSpeed\": 0" hud "${hud}")
if(NOT hud MATCHES "\"tracerSpeed\": 0,")
  message(FATAL_ERROR "could not switch the tracers off in a copy of hud.json")
endif()
file(WRITE ${OUT}/no-shadows/desktop/hud.json "${hud}")

# ... and at half the render scale.
file(REMOVE_RECURSE ${OUT}/half-scale)
file(COPY ${CONTENT}/ DESTINATION ${OUT}/half-scale)
file(READ ${CONTENT}/desktop/graphics.json graphics)
string(REGEX REPLACE "\"renderScale\": [0-9.]+" "\"renderScale\": 0.5" scaled "${graphics}")
if(NOT scaled MATCHES "\"renderScale\": 0.5}")
  message(FATAL_ERROR "could not set the render scale in a copy of graphics.json")
endif()
file(WRITE ${OUT}/half-scale/desktop/graphics.json "${scaled}")

foreach(run shadows no-shadows half-scale)
  if(run STREQUAL shadows)
    set(content ${CONTENT})
  else()
    set(content ${OUT}/${run})
  endif()
  file(MAKE_DIRECTORY ${OUT}/${run})
  execute_process(COMMAND ${xvfb} ${GAME} ${args} --content ${content} --prefs ${OUT}/${run}-prefs.json
                          --screenshot ${OUT}/${run}/last.png
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "window script finished in scene Gameplay")
    message(FATAL_ERROR "${run}: exit ${rc}\n${out}\n${err}")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/CompareImages.cmake)

# The ground right of the building on the right, in its shadow.
compare(shadows/hip.png no-shadows/hip.png "900 415 120 40" 8 255 "the building's shadow on the ground")
# Open ground in the sun, left of the centre.
compare(shadows/hip.png no-shadows/hip.png "300 560 300 100" 0 2 "sunlit ground")
# Between the gun and the crosshair while firing: the tracer (the sessions are
# otherwise the same, frame for frame, away from the shadows: 0 where nothing differs).
compare(shadows/fire.png no-shadows/fire.png "680 385 40 25" 3 255 "a shot's tracer")
# Half the render scale: the building's edge and the gun are coarser, the
# interface (the OBJECTIVES button) is the same.
compare(shadows/hip.png half-scale/hip.png "900 415 120 40" 1 255 "the world at half the render scale")
compare(shadows/hip.png half-scale/hip.png "780 20 140 50" 0 0.5 "the interface at full size over it")
# The view's centre: sky and far buildings at the hip, the gun on the sights.
compare(shadows/hip.png shadows/aim.png "600 370 80 80" 20 255 "the gun brought onto the sight line")

file(REMOVE_RECURSE ${OUT}/no-models)
file(COPY ${CONTENT}/ DESTINATION ${OUT}/no-models)
file(REMOVE_RECURSE ${OUT}/no-models/models)
foreach(run models no-models)
  if(run STREQUAL models)
    set(content ${CONTENT})
  else()
    set(content ${OUT}/no-models)
  endif()
  execute_process(COMMAND ${xvfb} ${GAME} --no-audio --fixed-step 0.0166667 --window-script ${SCRIPTS}/weapons_screen.json
                          --frames 650 --content ${content} --prefs ${OUT}/${run}-menu-prefs.json
                          --screenshot ${OUT}/weapons-${run}.png
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "window script finished in scene MainMenu")
    message(FATAL_ERROR "weapons screen (${run}): exit ${rc}\n${out}\n${err}")
  endif()
endforeach()
# The preview's middle, where the rifle lies.
compare(weapons-models.png weapons-no-models.png "290 285 260 30" 8 255 "the weapon's picture in the weapons screen")
