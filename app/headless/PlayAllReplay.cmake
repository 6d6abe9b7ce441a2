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
