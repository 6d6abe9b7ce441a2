// TEMPORARY: stb_image's code until engine/services/StbImageImpl.cpp provides it.
// app/CMakeLists.txt compiles this only while that file is absent and defines
// SF_APP_TMP_STB_IMAGE; delete this file once the engine's copy exists.
#ifdef SF_APP_TMP_STB_IMAGE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop
#endif
