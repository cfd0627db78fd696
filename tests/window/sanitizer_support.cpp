// Under AddressSanitizer: the leak check at exit comes after SDL has closed the display and the
// libraries loaded at run time (the graphics driver, GLVND's GLX and EGL vendors, Xcursor, udev) are
// unloaded, so what they keep could no longer be named, and a leak of "<unknown module>" failed a run
// now and then. Hold them loaded for the whole run, and leave out what they, and D-Bus (opened by
// SDL), keep until exit: none of it is the game's.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libGL.so\nleak:libGLX.so\nleak:libGLX_mesa.so\nleak:libGLdispatch.so\nleak:libEGL.so\nleak:libEGL_mesa.so\nleak:libXcursor.so\nleak:libudev.so\n";
}

namespace {
const bool kDriverHeld = [] {
    bool held = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr;
    // Kept to themselves: loaded here first, their symbols must not stand in for the ones SDL looks up.
    for (const char* library : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libXcursor.so.1", "libudev.so.1"})
        held = dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr && held;
    return held;
}();
}  // namespace
#endif
