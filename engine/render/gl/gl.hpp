#pragma once
// OpenGL for the renderer. On Linux the library exports every core function, so no loader is needed.
// Only what OpenGL ES 3.0 also has is used, so the renderer can move to WebGL 2 unchanged.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
