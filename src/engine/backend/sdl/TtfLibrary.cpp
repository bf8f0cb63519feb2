/*
 * Fills a table of SDL_ttf function pointers from an opened library and notes which shared objects
 * and which version draw the glyphs. The loader runs bind once for each list of names, on the
 * thread that does the loading, and publishes the table only after bind returns. The required
 * functions come first; what is looked up after them is optional and cannot fail the load.
 */
#include "engine/backend/sdl/TtfLibrary.h"

#include <fmt/format.h>

namespace engine::sdl {

bool TtfLibrary::bind(void* handle, TtfLibrary& lib, std::string& error) {
    const char* n = name();
    // Every symbol is tried even after a miss, since &= does not short-circuit; bindSymbol keeps
    // the first missing name in error.
    bool all = bindSymbol(handle, n, "TTF_Init", lib.init, error);
    all &= bindSymbol(handle, n, "TTF_Quit", lib.quit, error);
    all &= bindSymbol(handle, n, "TTF_OpenFontRW", lib.openFontRW, error);
    all &= bindSymbol(handle, n, "TTF_OpenFont", lib.openFont, error);
    all &= bindSymbol(handle, n, "TTF_CloseFont", lib.closeFont, error);
    all &= bindSymbol(handle, n, "TTF_SetFontKerning", lib.setFontKerning, error);
    all &= bindSymbol(handle, n, "TTF_SetFontHinting", lib.setFontHinting, error);
    all &= bindSymbol(handle, n, "TTF_GlyphMetrics32", lib.glyphMetrics32, error);
    all &= bindSymbol(handle, n, "TTF_FontHeight", lib.fontHeight, error);
    all &= bindSymbol(handle, n, "TTF_FontAscent", lib.fontAscent, error);
    all &= bindSymbol(handle, n, "TTF_RenderUTF8_Blended", lib.renderUtf8Blended, error);
    if (!all) return false;
    // FreeType does the hinting and the anti-aliasing: its build matters as much as SDL_ttf's.
    // dlsym on the handle looks through the libraries SDL_ttf brought in.
    lib.objects.push_back(objectOf(reinterpret_cast<void*>(lib.init)));
    std::string freetype = objectOf(dlsym(handle, "FT_Init_FreeType"));
    // When FreeType is built into SDL_ttf's own object both paths are equal, and the path is
    // listed once.
    if (!freetype.empty() && freetype != lib.objects.front()) lib.objects.push_back(freetype);
    using Linked = const SDL_version* (*)();
    if (auto linked = reinterpret_cast<Linked>(dlsym(handle, "TTF_Linked_Version")))
        if (const SDL_version* v = linked())
            lib.versions = fmt::format("SDL_ttf {}.{}.{}", v->major, v->minor, v->patch);
    // Stays null when the symbol is absent, so test it before calling.
    lib.freeTypeVersion =
        reinterpret_cast<decltype(lib.freeTypeVersion)>(dlsym(handle, "TTF_GetFreeTypeVersion"));
    return true;
}

const std::vector<std::string>& TtfLibrary::defaultNames() {
    static const std::vector<std::string> names = {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"};
    return names;
}

}  // namespace engine::sdl
