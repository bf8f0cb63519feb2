#pragma once
// libcurl opened at run time instead of linked. With its TLS, HTTP/2, IDN, Kerberos and LDAP libraries
// it is about two dozen shared objects, which the dynamic loader would otherwise map and relocate before
// main(): a quarter of the desktop client's start, for a transport that has nothing to do before the
// login page is on the screen. It is loaded on a thread of its own, from the first request or when the
// program asks (CurlHttp::openLibrary); requests sent meanwhile wait in the transport, whose polls do not
// block on the loading.
#include <curl/curl.h>

#include <string>
#include <vector>

namespace engine {

struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_pause) easy_pause = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_setopt) multi_setopt = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_strerror) multi_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    // `names` are the file names tried in order (CurlOptions::libraryNames); each list is loaded once
    // a process (engine/core/RuntimeLibrary.h).
    // Starts loading the library on a background thread unless that has begun already.
    static void preload(const std::vector<std::string>& names);
    // Loaded (or failed) by now: get() would not wait.
    static bool ready(const std::vector<std::string>& names);
    // The loaded and initialised library, waiting for the loading thread if need be; nullptr when the
    // library cannot be opened, lacks a function or does not initialise (loadError() says why).
    static const CurlLibrary* get(const std::vector<std::string>& names);
    static std::string loadError(const std::vector<std::string>& names);

    // For the loader: binds every function and runs the global set-up.
    static const char* name() { return "libcurl"; }
    static bool bind(void* handle, CurlLibrary& into, std::string& error);
};

}  // namespace engine
