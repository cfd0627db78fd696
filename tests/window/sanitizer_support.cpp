// Under AddressSanitizer: the leak check at exit comes after SDL has closed the display and the
// graphics driver is unloaded, so what the driver keeps could no longer be named. Hold the driver
// loaded for the whole run, and leave out the buffers D-Bus (opened by SDL) keeps until exit.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
const bool kDriverHeld = [] {
    for (const char* driver : {"swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        if (dlopen(driver, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) return true;
    return false;
}();
}  // namespace
#endif
