/*
 * Fills an ImageLibrary with SDL_image's functions from an opened shared object, and lists the
 * file names to look for.
 */
#include "engine/backend/sdl/ImageLibrary.h"

#include <fmt/format.h>

namespace engine::sdl {

bool ImageLibrary::bind(void* handle, ImageLibrary& lib, std::string& error) {
    decltype(&IMG_Init) init = nullptr;
    decltype(&IMG_Linked_Version) linked = nullptr;
    bool all = bindSymbol(handle, name(), "IMG_Init", init, error);
    // The &= does not short-circuit, so each symbol is looked up even after one is missing;
    // nothing is called until all four are bound.
    all &= bindSymbol(handle, name(), "IMG_Linked_Version", linked, error);
    all &= bindSymbol(handle, name(), "IMG_Load", lib.load, error);
    all &= bindSymbol(handle, name(), "IMG_LoadSizedSVG_RW", lib.loadSizedSvg, error);
    if (!all) return false;
    init(IMG_INIT_PNG);
    lib.object = objectOf(reinterpret_cast<void*>(lib.load));
    if (const SDL_version* v = linked()) lib.version = fmt::format("{}.{}.{}", v->major, v->minor, v->patch);
    return true;
}

const std::vector<std::string>& ImageLibrary::defaultNames() {
    static const std::vector<std::string> names = {"libSDL2_image-2.0.so.0", "libSDL2_image.so"};
    return names;
}

}  // namespace engine::sdl
