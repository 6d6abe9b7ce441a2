# compare(a b region minimum maximum what): the mean difference of two pictures in
# ${OUT} over a region ("x y w h") must lie between
# minimum and maximum; ${DIFF} is the image-difference tool.
function(compare a b region minimum maximum what)
  separate_arguments(region UNIX_COMMAND "${region}")
  execute_process(COMMAND ${DIFF} ${OUT}/${a} ${OUT}/${b} ${region} --min ${minimum} --max ${maximum}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE d ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: ${d}${e}(wanted ${minimum} to ${maximum})")
  endif()
  message(STATUS "${what}: ${d}")
endfunction()
