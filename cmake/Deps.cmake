# Every outside library the project uses, as imported targets named dep::*.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

add_library(dep::json INTERFACE IMPORTED)
target_link_libraries(dep::json INTERFACE nlohmann_json::nlohmann_json)
add_library(dep::bullet INTERFACE IMPORTED)
target_link_libraries(dep::bullet INTERFACE PkgConfig::BULLET)
add_library(dep::curl INTERFACE IMPORTED)
target_link_libraries(dep::curl INTERFACE PkgConfig::CURL Threads::Threads)
add_library(dep::httplib INTERFACE IMPORTED)
target_link_libraries(dep::httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)

# Downloaded pictures are outside input: the system's maintained decoders read them.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
add_library(dep::png INTERFACE IMPORTED)
target_link_libraries(dep::png INTERFACE PNG::PNG)
add_library(dep::jpeg INTERFACE IMPORTED)
target_link_libraries(dep::jpeg INTERFACE JPEG::JPEG)

# stb is header-only; one translation unit in engine/ holds the implementations.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(dep::stb INTERFACE IMPORTED)
target_include_directories(dep::stb INTERFACE ${STB_INCLUDE_DIR})

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(dep::recast INTERFACE IMPORTED)
target_include_directories(dep::recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(dep::recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

if(SF_BUILD_APP)
  find_package(SDL2 REQUIRED)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL)
  add_library(dep::sdl2 INTERFACE IMPORTED)
  target_link_libraries(dep::sdl2 INTERFACE SDL2::SDL2)
  add_library(dep::gl INTERFACE IMPORTED)
  target_link_libraries(dep::gl INTERFACE OpenGL::GL ${CMAKE_DL_LIBS})
  # glTF model reading; header-only, one translation unit (app/render/Model.cpp) holds the code.
  find_path(TINYGLTF_INCLUDE_DIR tiny_gltf.h REQUIRED)
  add_library(dep::tinygltf INTERFACE IMPORTED)
  target_include_directories(dep::tinygltf SYSTEM INTERFACE ${TINYGLTF_INCLUDE_DIR})
endif()

if(SF_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SF_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
