#pragma once
// A shared library opened at run time (dlopen) instead of linked, loaded once a process for each list
// of file names, on a thread of its own when asked ahead (preload) or on the calling thread's first
// get() otherwise (which waits for a loading thread that has begun).
//
// `Library` is a struct of function pointers with
//     static const char* name();                                   // for messages: "SDL_ttf"
//     static bool bind(void* handle, Library& into, std::string& error);  // false: error says why
// run once, right after the library is opened (on the loading thread).
#include <dlfcn.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

template <typename Library>
class RuntimeLibrary {
  public:
    // Starts loading on a background thread unless that has begun already.
    static void preload(const std::vector<std::string>& names) {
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
    // Loaded (or failed) by now: get() would not wait.
    static bool ready(const std::vector<std::string>& names) {
        Loader& state = loader(names);
        std::lock_guard lock(state.mutex);
        return state.done;
    }
    // The loaded library, waiting for the loading thread if need be; nullptr when it cannot be opened or
    // lacks a function (loadError() says why).
    static const Library* get(const std::vector<std::string>& names) {
        Loader& state = loader(names);
        bool loadHere = false;
        {
            std::lock_guard lock(state.mutex);
            if (!state.started) state.started = loadHere = true;
        }
        if (loadHere) load(state);  // nobody asked ahead: no thread to wait for
        std::unique_lock lock(state.mutex);
        state.loaded.wait(lock, [&] { return state.done; });
        return state.ok ? &state.library : nullptr;
    }
    static std::string loadError(const std::vector<std::string>& names) {
        get(names);
        Loader& state = loader(names);
        std::lock_guard lock(state.mutex);
        return state.error;
    }

  private:
    struct Loader {
        std::mutex mutex;
        std::condition_variable loaded;
        std::vector<std::string> names;
        bool started = false;
        bool done = false;
        bool ok = false;
        Library library;
        std::string error;
    };
    // Never destroyed: a loading thread may still be running when the process exits.
    static Loader& loader(const std::vector<std::string>& names) {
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
    static void load(Loader& state) {
        Library library;
        std::string error;
        void* handle = nullptr;
        std::string why;
        for (const std::string& name : state.names) {
            if ((handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
            const char* said = dlerror();
            why += (why.empty() ? "" : "; ") + std::string(said ? said : name + ": not found");
        }
        if (!handle) {
            error = std::string(Library::name()) +
                    " cannot be opened: " + (why.empty() ? std::string("no library named") : why);
        } else if (!Library::bind(handle, library, error)) {
            if (error.empty()) error = std::string(Library::name()) + " is not usable";
            dlclose(handle);  // a library without its functions is of no use; keep nothing of it
        }
        std::lock_guard lock(state.mutex);
        state.library = std::move(library);
        state.error = std::move(error);
        state.ok = state.error.empty();
        state.done = true;
        state.loaded.notify_all();
    }
};

// Base of a library struct that answers for its own loading: Library::preload(), ready(), get() and
// loadError(), for the file names given or, when none are, for Library::defaultNames().
template <typename Library>
struct RuntimeLoaded {
    static void preload(const std::vector<std::string>& names = Library::defaultNames()) {
        RuntimeLibrary<Library>::preload(names);
    }
    static bool ready(const std::vector<std::string>& names = Library::defaultNames()) {
        return RuntimeLibrary<Library>::ready(names);
    }
    static const Library* get(const std::vector<std::string>& names = Library::defaultNames()) {
        return RuntimeLibrary<Library>::get(names);
    }
    static std::string loadError(const std::vector<std::string>& names = Library::defaultNames()) {
        return RuntimeLibrary<Library>::loadError(names);
    }
};

// Binds `symbol` into `slot`; the first one missing is what `error` says.
template <typename Function>
bool bindSymbol(void* handle, const char* library, const char* symbol, Function& slot, std::string& error) {
    slot = reinterpret_cast<Function>(dlsym(handle, symbol));
    if (!slot && error.empty()) error = std::string(library) + " lacks " + symbol;
    return slot != nullptr;
}

// The file the dynamic loader mapped `symbol` from (empty when unknown).
inline std::string objectOf(const void* symbol) {
    Dl_info info{};
    if (!symbol || dladdr(symbol, &info) == 0 || !info.dli_fname) return {};
    return info.dli_fname;
}

// "path size mtime" lines of the files named, as they are on disk now (a file that is gone reads
// "path -"): the same text for the same build of a library, another one once any of them is replaced.
inline std::string objectIdentity(const std::vector<std::string>& objectPaths) {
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

}  // namespace engine
