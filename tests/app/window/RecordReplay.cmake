# Records a window session played through real SDL events under a virtual display,
# then replays the recording headless and requires every frame's state to match.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x720x24" ${GAME} --no-audio --fixed-step 0.0166667
                        --content ${CONTENT} --prefs ${OUT}/record-prefs.json --window-script ${SCRIPT}
                        --frames ${FRAMES} --record ${OUT}/window-session.jsonl
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "window session: exit ${rc}\n${out}\n${err}")
endif()
execute_process(COMMAND ${GAME} --headless --content ${CONTENT} --replay ${OUT}/window-session.jsonl --check
                        --out ${OUT}/window-replay.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "headless replay of the window session: exit ${rc}\n${out}\n${err}")
endif()
file(READ ${OUT}/window-replay.json report)
string(JSON frames GET "${report}" replay frames)
string(JSON origin GET "${report}" replay origin)
string(JSON scene GET "${report}" scene)
if(NOT origin STREQUAL "window" OR frames LESS ${FRAMES} OR NOT scene STREQUAL "Gameplay")
  message(FATAL_ERROR "replay covered ${frames} frames of a ${origin} recording, ending in ${scene}")
endif()
# The player walked and turned, so the digest saw the characters move.
file(STRINGS ${OUT}/window-session.jsonl lines REGEX "\"actors\":\"[0-9a-f]+\"")
set(seen "")
foreach(l IN LISTS lines)
  string(REGEX MATCH "\"actors\":\"[0-9a-f]+\"" a "${l}")
  list(APPEND seen "${a}")
endforeach()
list(REMOVE_DUPLICATES seen)
list(LENGTH seen distinct)
if(distinct LESS 20)
  message(FATAL_ERROR "only ${distinct} distinct character states in the recording")
endif()
message(STATUS "replayed ${frames} window frames headless, every digest equal (${distinct} character states)")
