// The one translation unit that holds stb_vorbis's code (Ogg sound files).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb_vorbis.h>
#pragma GCC diagnostic pop
