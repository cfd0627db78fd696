#pragma once
// OpenGL for the renderer. On Linux the library exports every core function, so no loader is needed.
// Only what OpenGL ES 3.0 also has is used, so the renderer can move to WebGL 2 unchanged: built with
// ROADSIEGE_GLES_HEADERS (the build's roadsiege_render_gles_check does) or for the browser, it sees
// only OpenGL ES 3.0's header, and a desktop-only call or constant does not compile.
#if defined(__EMSCRIPTEN__) || defined(ROADSIEGE_GLES_HEADERS)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
