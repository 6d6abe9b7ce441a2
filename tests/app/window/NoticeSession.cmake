# Saved-data problems at start, played in a real window: a damaged settings file is kept
# aside and a notice shows over the menu; a folder where nothing can be written says that
# progress will not be saved. Every log line lands in the data folder's game.log, and the
# terminal gets only warnings and errors.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(play prefs frames shot)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${OUT}/xdg
                          xvfb-run -a -s "-screen 0 1280x720x24" ${GAME} --no-audio --fixed-step 0.0166667
                          --content ${CONTENT} --prefs ${prefs} --screenshot ${OUT}/${shot} --frames ${frames}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exit ${rc}\n${out}\n${err}")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

# A damaged file.
file(WRITE ${OUT}/prefs.json "{ this is not a settings file")
play(${OUT}/prefs.json 90 damaged.png)
if(NOT err MATCHES "notice: Your saved progress was damaged and has been set aside \\(prefs.json.corrupt-1\\)")
  message(FATAL_ERROR "no notice of the damaged file on the terminal:\n${err}")
endif()
if(NOT EXISTS ${OUT}/prefs.json.corrupt-1)
  message(FATAL_ERROR "the damaged file was not kept aside")
endif()
if(err MATCHES "desktop: screenshot")
  message(FATAL_ERROR "an information line reached the terminal:\n${err}")
endif()
set(logfile ${OUT}/xdg/strikeforce/game.log)
if(NOT EXISTS ${logfile})
  message(FATAL_ERROR "no log file at ${logfile}")
endif()
file(READ ${logfile} log)
if(NOT log MATCHES "desktop: screenshot" OR NOT log MATCHES "notice: Your saved progress")
  message(FATAL_ERROR "the log file lacks lines:\n${log}")
endif()
file(SIZE ${OUT}/damaged.png size)
if(size LESS 20000)
  message(FATAL_ERROR "screenshot is only ${size} bytes")
endif()

# A settings file whose folder cannot exist (its parent is a file).
file(WRITE ${OUT}/blocker "")
play(${OUT}/blocker/prefs.json 30 unwritable.png)
if(NOT err MATCHES "notice: Progress will not be saved: cannot create the folder")
  message(FATAL_ERROR "no notice of the unwritable folder:\n${err}")
endif()
if(err MATCHES "damaged")
  message(FATAL_ERROR "a settings file that is not there was taken for a damaged one:\n${err}")
endif()
if(EXISTS ${logfile}.1)
else()
  message(FATAL_ERROR "the previous run's log was not kept as game.log.1")
endif()
