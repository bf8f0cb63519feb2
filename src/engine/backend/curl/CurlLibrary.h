#pragma once
// libcurl opened at run time instead of linked. With its TLS, HTTP/2, IDN, Kerberos and LDAP libraries
// it is about two dozen shared objects, which the dynamic loader would otherwise map and relocate before
// main(): a quarter of the desktop client's start, for a transport that has nothing to do before the
// login page is on the screen. The first transport made starts loading it on a thread of its own; the
// first request waits for it there.
#include <curl/curl.h>

#include <string>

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

    // Starts loading the library on a background thread unless that has begun already.
    static void preload();
    // Loaded (or failed) by now: get() would not wait.
    static bool ready();
    // The loaded and initialised library, waiting for the loading thread if need be; nullptr when the
    // library cannot be opened or lacks a function (loadError() says why).
    static const CurlLibrary* get();
    static const std::string& loadError();
};

}  // namespace engine
