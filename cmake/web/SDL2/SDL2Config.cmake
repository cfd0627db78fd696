# SDL2 as built for the browser by cmake/web/SDL2: the targets the desktop build takes from Debian's
# libsdl2-dev (SDL2::SDL2, and an empty SDL2::SDL2main, which the browser does not need).
get_filename_component(_sdl2_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 STATIC IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES
    IMPORTED_LOCATION "${_sdl2_prefix}/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_sdl2_prefix}/include/SDL2"
    # SDL's audio calls these from its JavaScript; emscripten leaves them out unless asked. Named in a
    # file: a '$' on the link line does not survive CMake's quoting for the shell.
    INTERFACE_LINK_OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/js_library_funcs.txt")
  add_library(SDL2::SDL2-static ALIAS SDL2::SDL2)
  add_library(SDL2::SDL2main INTERFACE IMPORTED)
endif()
set(SDL2_FOUND TRUE)
set(SDL2_LIBRARIES SDL2::SDL2)
set(SDL2_INCLUDE_DIRS "${_sdl2_prefix}/include/SDL2")
