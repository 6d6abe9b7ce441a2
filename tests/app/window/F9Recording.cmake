# F9 in a window session saves a recording into the data folder that replays headless
# from the session's first frame.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${OUT}/xdg
                        xvfb-run -a -s "-screen 0 1280x720x24" ${GAME} --no-audio --fixed-step 0.0166667
                        --content ${CONTENT} --prefs ${OUT}/prefs.json --window-script ${SCRIPT} --frames 600
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "window session: exit ${rc}\n${out}\n${err}")
endif()
file(GLOB recordings ${OUT}/xdg/strikeforce/recordings/recording-*.jsonl)
list(LENGTH recordings n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one recording in ${OUT}/xdg/strikeforce/recordings, found ${n}\n${out}\n${err}")
endif()
execute_process(COMMAND ${GAME} --headless --content ${CONTENT} --replay ${recordings} --check --out ${OUT}/replay.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "headless replay of the F9 recording: exit ${rc}\n${out}\n${err}")
endif()
file(READ ${OUT}/replay.json report)
string(JSON frames GET "${report}" replay frames)
# F9 went down in the menu, some 240 frames in, and up again 120 frames later: the
# file still starts at the boot scene's first frame.
file(STRINGS ${recordings} header LIMIT_COUNT 1)
string(JSON scene GET "${header}" scene)
if(frames LESS 360 OR NOT scene STREQUAL "Boot")
  message(FATAL_ERROR "the recording starts in ${scene} and holds ${frames} frames")
endif()
