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

#include "engine/core/RuntimeLibrary.h"

namespace engine {

struct CurlLibrary : RuntimeLoaded<CurlLibrary> {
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

    // Loaded through RuntimeLoaded with the file names of CurlOptions::libraryNames, each list once a
    // process; get() answers the library once initialised (global set-up included), nullptr when it
    // cannot be opened, lacks a function or does not initialise (loadError() says why).

    // For the loader: binds every function and runs the global set-up.
    static const char* name() { return "libcurl"; }
    static bool bind(void* handle, CurlLibrary& into, std::string& error);
};

}  // namespace engine
