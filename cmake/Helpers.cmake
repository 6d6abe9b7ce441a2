# sf_engine_facility(NAME DEPS...) builds engine/<NAME>/*.cpp into the shared library
# eng_<NAME>. Shared, so that components registering themselves from static
# initialisers are always loaded, even when nothing refers to them by symbol.
function(sf_engine_facility name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(eng_${name} SHARED ${srcs})
  target_include_directories(eng_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(eng_${name} PUBLIC ${ARGN})
endfunction()

# sf_test_dir(DIR LIBS...) makes one GoogleTest program of tests/<DIR>/*.cpp.
# With NONRECURSIVE as the first library argument, subfolders are left out.
function(sf_test_dir dir)
  if(ARGV1 STREQUAL "NONRECURSIVE")
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(REMOVE_AT ARGN 0)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${dir}")
  add_executable(${tname} ${srcs})
  target_link_libraries(${tname} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_link_options(${tname} PRIVATE "LINKER:--no-as-needed")
  target_include_directories(${tname} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${tname} PRIVATE SF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SF_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
