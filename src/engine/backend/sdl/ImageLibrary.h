#pragma once
// SDL_image opened at run time instead of linked. With the codecs behind it (PNG, TIFF and its
// compressors, WebP) it is about eight shared objects, several milliseconds of a start spent mapping and
// relocating them before main(), for an SVG rasteriser a start whose pictures are all kept in the data
// folder (PictureCache) never calls. It is opened by the first picture that has to be rasterised or
// decoded, or ahead of that on a thread (preload, after the first frame).
#include <SDL2/SDL_image.h>

#include <string>
#include <vector>

#include "engine/core/RuntimeLibrary.h"

namespace engine::sdl {

struct ImageLibrary : RuntimeLoaded<ImageLibrary> {
    decltype(&IMG_Load) load = nullptr;
    decltype(&IMG_LoadSizedSVG_RW) loadSizedSvg = nullptr;
    // The shared object SDL_image was loaded from, and its version as it reports it.
    std::string object;
    std::string version;

    static const char* name() { return "SDL_image"; }
    static bool bind(void* handle, ImageLibrary& into, std::string& error);

    static const std::vector<std::string>& defaultNames();
};

}  // namespace engine::sdl
