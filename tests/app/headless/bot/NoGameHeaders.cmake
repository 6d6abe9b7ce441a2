# The bot knows the engine, not the game: no game header in its sources.
file(GLOB srcs ${BOT}/*.cpp ${BOT}/*.hpp)
foreach(f ${srcs})
  file(STRINGS ${f} lines REGEX "#include \"game/")
  if(lines)
    message(FATAL_ERROR "${f} includes game code: ${lines}")
  endif()
endforeach()
