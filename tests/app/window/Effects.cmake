# Effects as the desktop draws them, in a real window under Xvfb, against the same
# session with a copy of content/desktop/effects.json that gives no looks and no
# marks (the sessions are otherwise the same, frame for frame): the bullet's mark
# lies on the ground where the crosshair was, the muzzle flash is drawn as the
# flash's sprite instead of the plain sphere, and half a minute later the mark
# has faded away.
file(MAKE_DIRECTORY ${OUT})
set(xvfb xvfb-run -a -s "-screen 0 1280x720x24")
set(args --no-audio --fixed-step 0.0166667 --story-level 2 --window-script ${SCRIPTS}/effects.json --frames 3200)

file(REMOVE_RECURSE ${OUT}/plain)
file(COPY ${CONTENT}/ DESTINATION ${OUT}/plain)
if(NOT EXISTS ${CONTENT}/desktop/effects.json)
  message(FATAL_ERROR "no content/desktop/effects.json to compare with")
endif()
file(WRITE ${OUT}/plain/desktop/effects.json "{\"decals\": {\"life\": 0, \"fade\": 0}}\n")

foreach(run effects plain)
  if(run STREQUAL effects)
    set(content ${CONTENT})
  else()
    set(content ${OUT}/plain)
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

# Before the shot nothing differs at all.
compare(effects/ground.png plain/ground.png "0 0 1280 720" 0 0 "the view before the shot")
# The view's centre a second after the burst: the mark on the ground.
compare(effects/marked.png plain/marked.png "615 340 50 40" 3 255 "the bullet's mark where the crosshair was")
# Around the gun's muzzle while it fires: a flash sprite, not a sphere.
compare(effects/fire.png plain/fire.png "740 420 100 100" 3 255 "the muzzle flash")
# Half a minute on, the mark has faded: the ground is the same again.
compare(effects/later.png plain/later.png "615 340 50 40" 0 0 "the mark faded away")
