#include "engine/backend/curl/CurlLibrary.h"

#include <dlfcn.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {

namespace {

struct Loader {
    std::vector<std::string> names;
    std::mutex mutex;
    std::condition_variable loaded;
    bool started = false;
    bool done = false;
    bool ok = false;
    CurlLibrary library;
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
    if (!slot && error.empty()) error = std::string("libcurl lacks ") + name;
    return slot != nullptr;
}

// Opens, binds and initialises the library; runs once, off the main thread when it can.
void load(Loader& state) {
    CurlLibrary lib;
    std::string error;
    void* handle = nullptr;
    std::string why;
    for (const std::string& name : state.names) {
        if ((handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
        const char* said = dlerror();
        why += (why.empty() ? "" : "; ") + std::string(said ? said : name + ": not found");
    }
    if (!handle) {
        error = "libcurl cannot be opened: " + (why.empty() ? std::string("no library named") : why);
    } else {
        bool all = bind(handle, "curl_global_init", lib.global_init, error);
        all &= bind(handle, "curl_easy_init", lib.easy_init, error);
        all &= bind(handle, "curl_easy_cleanup", lib.easy_cleanup, error);
        all &= bind(handle, "curl_easy_setopt", lib.easy_setopt, error);
        all &= bind(handle, "curl_easy_getinfo", lib.easy_getinfo, error);
        all &= bind(handle, "curl_easy_pause", lib.easy_pause, error);
        all &= bind(handle, "curl_easy_strerror", lib.easy_strerror, error);
        all &= bind(handle, "curl_multi_init", lib.multi_init, error);
        all &= bind(handle, "curl_multi_cleanup", lib.multi_cleanup, error);
        all &= bind(handle, "curl_multi_setopt", lib.multi_setopt, error);
        all &= bind(handle, "curl_multi_add_handle", lib.multi_add_handle, error);
        all &= bind(handle, "curl_multi_remove_handle", lib.multi_remove_handle, error);
        all &= bind(handle, "curl_multi_perform", lib.multi_perform, error);
        all &= bind(handle, "curl_multi_info_read", lib.multi_info_read, error);
        all &= bind(handle, "curl_multi_strerror", lib.multi_strerror, error);
        all &= bind(handle, "curl_slist_append", lib.slist_append, error);
        all &= bind(handle, "curl_slist_free_all", lib.slist_free_all, error);
        // The global set-up (TLS library included) is the other slow part of the start: it runs here too.
        if (all && lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            error = "libcurl could not initialise";
            all = false;
        }
        if (!all) dlclose(handle);  // a library without its functions is of no use; keep nothing of it
    }
    std::lock_guard lock(state.mutex);
    state.library = lib;
    state.error = std::move(error);
    state.ok = state.error.empty();
    state.done = true;
    state.loaded.notify_all();
}

}  // namespace

void CurlLibrary::preload(const std::vector<std::string>& names) {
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

bool CurlLibrary::ready(const std::vector<std::string>& names) {
    Loader& state = loader(names);
    std::lock_guard lock(state.mutex);
    return state.done;
}

const CurlLibrary* CurlLibrary::get(const std::vector<std::string>& names) {
    preload(names);
    Loader& state = loader(names);
    std::unique_lock lock(state.mutex);
    state.loaded.wait(lock, [&] { return state.done; });
    return state.ok ? &state.library : nullptr;
}

std::string CurlLibrary::loadError(const std::vector<std::string>& names) {
    get(names);
    Loader& state = loader(names);
    std::lock_guard lock(state.mutex);
    return state.error;
}

}  // namespace engine
