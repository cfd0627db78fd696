// stb's functions for the browser build, compiled from Debian's headers. The desktop build links
// Debian's libstb instead, which already holds them (defining them there too would clash).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
