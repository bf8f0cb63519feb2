/*
 * Binds the libcurl entry points out of an already opened library into the function table, then
 * initialises libcurl itself. The two steps share one result: the table counts as usable just when
 * each lookup and the initialisation succeeded, and otherwise the error string carries the reason
 * back to the loader.
 */
#include "engine/backend/curl/CurlLibrary.h"

namespace engine {

bool CurlLibrary::bind(void* handle, CurlLibrary& lib, std::string& error) {
    // The results are joined with &=, which does not short-circuit, so the remaining names are
    // still looked up after one is missing. A single false is enough to keep the initialisation
    // below from running through a pointer that was not bound.
    bool all = bindSymbol(handle, "libcurl", "curl_global_init", lib.global_init, error);
    all &= bindSymbol(handle, "libcurl", "curl_easy_init", lib.easy_init, error);
    all &= bindSymbol(handle, "libcurl", "curl_easy_cleanup", lib.easy_cleanup, error);
    all &= bindSymbol(handle, "libcurl", "curl_easy_setopt", lib.easy_setopt, error);
    all &= bindSymbol(handle, "libcurl", "curl_easy_getinfo", lib.easy_getinfo, error);
    all &= bindSymbol(handle, "libcurl", "curl_easy_pause", lib.easy_pause, error);
    all &= bindSymbol(handle, "libcurl", "curl_easy_strerror", lib.easy_strerror, error);
    all &= bindSymbol(handle, "libcurl", "curl_multi_init", lib.multi_init, error);
    all &= bindSymbol(handle, "libcurl", "curl_multi_cleanup", lib.multi_cleanup, error);
    all &= bindSymbol(handle, "libcurl", "curl_multi_setopt", lib.multi_setopt, error);
    all &= bindSymbol(handle, "libcurl", "curl_multi_add_handle", lib.multi_add_handle, error);
    all &= bindSymbol(handle, "libcurl", "curl_multi_remove_handle", lib.multi_remove_handle, error);
    all &= bindSymbol(handle, "libcurl", "curl_multi_perform", lib.multi_perform, error);
    all &= bindSymbol(handle, "libcurl", "curl_multi_info_read", lib.multi_info_read, error);
    all &= bindSymbol(handle, "libcurl", "curl_multi_strerror", lib.multi_strerror, error);
    all &= bindSymbol(handle, "libcurl", "curl_slist_append", lib.slist_append, error);
    all &= bindSymbol(handle, "libcurl", "curl_slist_free_all", lib.slist_free_all, error);
    // The global set-up (TLS library included) is the other slow part of the start: it runs here too,
    // on the loading thread.
    if (all && lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // Reached only when all symbols were bound, so this text does not replace a message about
        // a missing function.
        error = "libcurl could not initialise";
        all = false;
    }
    return all;
}

}  // namespace engine
