# The browser build (emscripten, see scripts/web). The third-party libraries are not the host's: scripts/web
# builds them from Debian's source packages into ROADSIEGE_WEB_DEPS, and they are given here under the
# names the desktop build finds them by, so the engine's and the game's CMake files stay the same.
set(ROADSIEGE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Prefix of the browser build's third-party libraries")
if(NOT EXISTS "${ROADSIEGE_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "no browser build of Bullet in ROADSIEGE_WEB_DEPS='${ROADSIEGE_WEB_DEPS}'; build with scripts/web")
endif()

# SDL2's package file, ahead of the one emscripten ships, which asks for its port (a download).
set(SDL2_DIR "${ROADSIEGE_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "SDL2 for the browser build" FORCE)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ROADSIEGE_WEB_DEPS}/include/bullet"
  # Dynamics needs collision, which needs the linear maths: link them in that order.
  INTERFACE_LINK_LIBRARIES "${ROADSIEGE_WEB_DEPS}/lib/libBulletDynamics.a;${ROADSIEGE_WEB_DEPS}/lib/libBulletCollision.a;${ROADSIEGE_WEB_DEPS}/lib/libLinearMath.a")

# SDL2's package file, as built by scripts/web: SDL2::SDL2, as on the desktop.
find_package(SDL2 REQUIRED CONFIG)

# OpenGL is WebGL 2 in the browser (OpenGL ES 3.0, whose header <GLES3/gl3.h> comes with emscripten):
# nothing to link but emscripten's own WebGL library, asked for by these options.
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")

# stb: Debian's headers alone (libstb-dev's folder, linked under the prefix). The desktop links
# Debian's compiled libstb; the browser build compiles the functions it uses from these headers
# (engine/render/gl/stb_implementation.cpp).
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ROADSIEGE_WEB_DEPS}/include/stb")

# Header-only: Debian's headers, each folder linked on its own under the prefix (never /usr/include whole,
# whose C library headers would shadow emscripten's).
set(ROADSIEGE_XXHASH_INCLUDE_DIR "${ROADSIEGE_WEB_DEPS}/include/xxhash")
foreach(_lib nlohmann_json::nlohmann_json glm::glm)
  add_library(${_lib} INTERFACE IMPORTED)
  set_target_properties(${_lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ROADSIEGE_WEB_DEPS}/include")
endforeach()

# libc++ in emscripten is built without exceptions unless asked; the game throws on truly exceptional paths.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# clang 14 finds the coroutine machinery in std::experimental (libc++ 13 has no other) and warns at every
# routine that the next version will not.
add_compile_options(-Wno-deprecated-experimental-coroutine)
