#pragma once
// SDL_ttf opened at run time instead of linked. With FreeType, HarfBuzz, Graphite, GLib, PCRE and Brotli
// behind it, it is about a dozen shared objects the dynamic loader would otherwise map before main(),
// for a rasteriser a start with every text it shows kept in the data folder (TextCache) never calls.
// It is loaded on a thread of its own once the program asks (preload, after the first frame) or on the
// first text that has to be rasterised (get, which waits for that thread).
#include <SDL2/SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/core/RuntimeLibrary.h"

namespace engine::sdl {

struct TtfLibrary : RuntimeLoaded<TtfLibrary> {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_Quit) quit = nullptr;
    decltype(&TTF_OpenFontRW) openFontRW = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_SetFontKerning) setFontKerning = nullptr;
    decltype(&TTF_SetFontHinting) setFontHinting = nullptr;
    decltype(&TTF_GlyphMetrics32) glyphMetrics32 = nullptr;
    decltype(&TTF_FontHeight) fontHeight = nullptr;
    decltype(&TTF_FontAscent) fontAscent = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended = nullptr;

    void (*freeTypeVersion)(int*, int*, int*) = nullptr;  // older SDL_ttf lacks it; answers after init

    // What draws the glyphs: the paths of SDL_ttf's and FreeType's shared objects as loaded (see
    // objectIdentity), and SDL_ttf's version.
    std::vector<std::string> objects;
    std::string versions;

    static const char* name() { return "SDL_ttf"; }
    static bool bind(void* handle, TtfLibrary& into, std::string& error);

    // The file names tried in order when none are given; each list is loaded once a process.
    static const std::vector<std::string>& defaultNames();
};

}  // namespace engine::sdl
