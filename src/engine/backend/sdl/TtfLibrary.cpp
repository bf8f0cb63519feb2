#include "engine/backend/sdl/TtfLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include <fmt/format.h>

namespace engine::sdl {

namespace {

struct Loader {
    std::vector<std::string> names;
    std::mutex mutex;
    std::condition_variable loaded;
    bool started = false;
    bool done = false;
    bool ok = false;
    TtfLibrary library;
    std::string error;
};

// One for each list of names; never destroyed: a loading thread may still be running when the process
// exits.
Loader& loader(const std::vector<std::string>& names) {
    static std::mutex mutex;
    static auto* loaders = new std::map<std::vector<std::string>, Loader*>;
    std::lock_guard lock(mutex);
    Loader*& found = (*loaders)[names];
    if (!found) {
        found = new Loader;
        found->names = names;
    }
    return *found;
}

template <typename Function>
bool bind(void* handle, const char* name, Function& slot, std::string& error) {
    slot = reinterpret_cast<Function>(dlsym(handle, name));
    if (!slot && error.empty()) error = std::string("SDL_ttf lacks ") + name;
    return slot != nullptr;
}

// The file the loader mapped `symbol` from.
std::string objectOf(const void* symbol) {
    Dl_info info{};
    if (!symbol || dladdr(symbol, &info) == 0 || !info.dli_fname) return {};
    return info.dli_fname;
}

void load(Loader& state) {
    TtfLibrary lib;
    std::string error;
    void* handle = nullptr;
    std::string why;
    for (const std::string& name : state.names) {
        if ((handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
        const char* said = dlerror();
        why += (why.empty() ? "" : "; ") + std::string(said ? said : name + ": not found");
    }
    if (!handle) {
        error = "SDL_ttf cannot be opened: " + (why.empty() ? std::string("no library named") : why);
    } else {
        bool all = bind(handle, "TTF_Init", lib.init, error);
        all &= bind(handle, "TTF_Quit", lib.quit, error);
        all &= bind(handle, "TTF_OpenFontRW", lib.openFontRW, error);
        all &= bind(handle, "TTF_OpenFont", lib.openFont, error);
        all &= bind(handle, "TTF_CloseFont", lib.closeFont, error);
        all &= bind(handle, "TTF_SetFontKerning", lib.setFontKerning, error);
        all &= bind(handle, "TTF_SetFontHinting", lib.setFontHinting, error);
        all &= bind(handle, "TTF_GlyphMetrics32", lib.glyphMetrics32, error);
        all &= bind(handle, "TTF_FontHeight", lib.fontHeight, error);
        all &= bind(handle, "TTF_FontAscent", lib.fontAscent, error);
        all &= bind(handle, "TTF_RenderUTF8_Blended", lib.renderUtf8Blended, error);
        if (all) {
            // FreeType does the hinting and the anti-aliasing: its build matters as much as SDL_ttf's.
            // dlsym on the handle looks through the libraries SDL_ttf brought in.
            lib.objects.push_back(objectOf(reinterpret_cast<void*>(lib.init)));
            std::string freetype = objectOf(dlsym(handle, "FT_Init_FreeType"));
            if (!freetype.empty() && freetype != lib.objects.front()) lib.objects.push_back(freetype);
            using Linked = const SDL_version* (*)();
            if (auto linked = reinterpret_cast<Linked>(dlsym(handle, "TTF_Linked_Version")))
                if (const SDL_version* v = linked())
                    lib.versions = fmt::format("SDL_ttf {}.{}.{}", v->major, v->minor, v->patch);
            lib.freeTypeVersion =
                reinterpret_cast<decltype(lib.freeTypeVersion)>(dlsym(handle, "TTF_GetFreeTypeVersion"));
        } else {
            dlclose(handle);  // a library without its functions is of no use; keep nothing of it
        }
    }
    std::lock_guard lock(state.mutex);
    state.library = std::move(lib);
    state.error = std::move(error);
    state.ok = state.error.empty();
    state.done = true;
    state.loaded.notify_all();
}

}  // namespace

const std::vector<std::string>& TtfLibrary::defaultNames() {
    static const std::vector<std::string> names = {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"};
    return names;
}

void TtfLibrary::preload(const std::vector<std::string>& names) {
    Loader& state = loader(names);
    {
        std::lock_guard lock(state.mutex);
        if (state.started) return;
        state.started = true;
    }
    try {
        std::thread([&state] { load(state); }).detach();
    } catch (const std::system_error&) {
        load(state);  // no thread to spare: load it here
    }
}

bool TtfLibrary::ready(const std::vector<std::string>& names) {
    Loader& state = loader(names);
    std::lock_guard lock(state.mutex);
    return state.done;
}

const TtfLibrary* TtfLibrary::get(const std::vector<std::string>& names) {
    preload(names);
    Loader& state = loader(names);
    std::unique_lock lock(state.mutex);
    state.loaded.wait(lock, [&] { return state.done; });
    return state.ok ? &state.library : nullptr;
}

std::string TtfLibrary::loadError(const std::vector<std::string>& names) {
    get(names);
    Loader& state = loader(names);
    std::lock_guard lock(state.mutex);
    return state.error;
}

std::string TtfLibrary::rasteriserIdentity(const std::vector<std::string>& objectPaths) {
    std::string identity;
    for (const std::string& path : objectPaths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0)
            identity += fmt::format("{} {} {}.{:09}\n", path, static_cast<long long>(info.st_size),
                                    static_cast<long long>(info.st_mtim.tv_sec),
                                    static_cast<long>(info.st_mtim.tv_nsec));
        else
            identity += path + " -\n";
    }
    return identity;
}

}  // namespace engine::sdl
