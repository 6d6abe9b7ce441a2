# The model gallery in a real window under Xvfb: the soldier model draws (its
# pixels differ from the capsule drawn when the models are missing, and the
# missing model is reported), and its walk moves it from frame to frame.
file(MAKE_DIRECTORY ${OUT})
set(xvfb xvfb-run -a -s "-screen 0 1280x720x24")
set(args --no-audio --verbose --fixed-step 0.0166667 --scene ModelGallery --prefs ${OUT}/gallery-prefs.json)
# The walking soldier stands left of centre.
set(soldier 270 225 110 240)

file(REMOVE_RECURSE ${OUT}/no-models)
file(COPY ${CONTENT}/ DESTINATION ${OUT}/no-models)
file(REMOVE_RECURSE ${OUT}/no-models/models)

function(shot name content frames)
  execute_process(COMMAND ${xvfb} ${GAME} ${args} --content ${content} --screenshot ${OUT}/${name}.png
                          --frames ${frames}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: exit ${rc}\n${out}\n${err}")
  endif()
  set(log_${name} "${out}${err}" PARENT_SCOPE)
endfunction()

function(differ a b minimum what)
  execute_process(COMMAND ${DIFF} ${OUT}/${a}.png ${OUT}/${b}.png ${soldier} --min ${minimum}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: ${a} and ${b} ${out}${err}(wanted at least ${minimum})")
  endif()
  message(STATUS "${what}: ${out}")
endfunction()

shot(gallery_walk_a ${CONTENT} 30)
shot(gallery_walk_b ${CONTENT} 45)
shot(gallery_fallback ${OUT}/no-models 30)
if(log_gallery_walk_a MATCHES "content warning")
  message(FATAL_ERROR "the shipped models gave a warning:\n${log_gallery_walk_a}")
endif()
if(NOT log_gallery_fallback MATCHES "content warning: model 'soldier'")
  message(FATAL_ERROR "a missing model was not reported:\n${log_gallery_fallback}")
endif()
differ(gallery_walk_a gallery_fallback 8 "model against the fallback shape")
differ(gallery_walk_a gallery_walk_b 2 "walk frames a quarter second apart")
