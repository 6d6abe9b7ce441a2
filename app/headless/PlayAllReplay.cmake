# The bot's run over every shipped mission, recorded, replays with every frame equal.
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GAME} --headless --content ${CONTENT} --play-all --record ${OUT}/play-all.jsonl
                        --out ${OUT}/play-all.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--play-all --record: exit ${rc}\n${out}\n${err}")
endif()
execute_process(COMMAND ${GAME} --headless --content ${CONTENT} --replay ${OUT}/play-all.jsonl --check
                        --out ${OUT}/replay.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replay of the --play-all recording: exit ${rc}\n${out}\n${err}")
endif()

# The bot decides the same wherever the content lives: the same missions from a copy
# under a longer path (which moves every heap address) give the same recording.
set(moved ${OUT}/content-copied-to-a-longer-folder-name)
file(REMOVE_RECURSE ${moved})
file(COPY ${CONTENT}/ DESTINATION ${moved})
execute_process(COMMAND ${GAME} --headless --content ${moved} --play-all --record ${OUT}/play-all-moved.jsonl
                        --out ${OUT}/play-all-moved.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--play-all from the moved content: exit ${rc}\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${moved})
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/play-all.jsonl ${OUT}/play-all-moved.jsonl
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the bot played differently from content under another path: "
                      "compare ${OUT}/play-all.jsonl with ${OUT}/play-all-moved.jsonl")
endif()
