# Runs the demo script twice with the same seed and step; the reports must match byte for byte.
foreach(i 1 2)
  execute_process(COMMAND ${GAME} --headless --script ${CONTENT}/scripts/demo.json --seed 7
                          --content ${CONTENT} --out ${OUT}/det${i}.json RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${i} exited with ${rc}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/det1.json ${OUT}/det2.json RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "reports differ")
endif()
