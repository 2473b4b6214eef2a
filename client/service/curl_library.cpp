/*
 * Loads libcurl through dlopen on first use, binds every function the client calls into a
 * CurlLibrary table and runs curl_global_init once. Curl() keeps the outcome in a function-local
 * static, so a load happens at most once, even when several threads make the first call together.
 * A failure is kept as text and thrown again as an HttpError on every call.
 */
#include "service/curl_library.h"

#include "service/http_error.h"

#include <dlfcn.h>
#include <optional>
#include <string>

#ifndef KX_CURL_SONAME
// The library name can be set at build time; otherwise the usual libcurl soname is used.
#define KX_CURL_SONAME "libcurl.so.4"
#endif

namespace kx {
namespace {

// Casts the address dlsym finds into the table's pointer type; it returns false when the symbol is
// absent.
template <typename Function> bool Bind(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

struct Loaded {
    CurlLibrary api {};
    std::string error;
};

Loaded Load()
{
    Loaded loaded;
    // Kept open for the life of the process: handles may live until static destruction.
    void* library = dlopen(KX_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        loaded.error
            = std::string("The HTTP library could not be loaded: ") + (why ? why : KX_CURL_SONAME);
        return loaded;
    }
    CurlLibrary& api = loaded.api;
    CURLcode (*globalInit)(long) = nullptr;
    // The && chain stops at the first missing symbol and leaves the later pointers null, which is
    // why a failed bind sets the error and the table is never handed out.
    const bool bound = Bind(library, "curl_global_init", globalInit)
        && Bind(library, "curl_easy_init", api.easy_init)
        && Bind(library, "curl_easy_cleanup", api.easy_cleanup)
        && Bind(library, "curl_easy_reset", api.easy_reset)
        && Bind(library, "curl_easy_setopt", api.easy_setopt)
        && Bind(library, "curl_easy_getinfo", api.easy_getinfo)
        && Bind(library, "curl_easy_strerror", api.easy_strerror)
        && Bind(library, "curl_multi_init", api.multi_init)
        && Bind(library, "curl_multi_cleanup", api.multi_cleanup)
        && Bind(library, "curl_multi_add_handle", api.multi_add_handle)
        && Bind(library, "curl_multi_remove_handle", api.multi_remove_handle)
        && Bind(library, "curl_multi_perform", api.multi_perform)
        && Bind(library, "curl_multi_poll", api.multi_poll)
        && Bind(library, "curl_multi_info_read", api.multi_info_read)
        && Bind(library, "curl_multi_strerror", api.multi_strerror)
        && Bind(library, "curl_slist_append", api.slist_append)
        && Bind(library, "curl_slist_free_all", api.slist_free_all);
    if (!bound) {
        loaded.error = "The HTTP library is too old: it lacks functions this program uses.";
        return loaded;
    }
    // Global initialisation runs only once all symbols are bound; if it fails, the bound table is
    // kept but never returned.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        loaded.error = "The HTTP library could not be initialised.";
    return loaded;
}

} // namespace

const CurlLibrary& Curl()
{
    // C++ initialises a function-local static exactly once, with concurrent callers waiting for
    // it.
    static const Loaded loaded = Load();
    if (!loaded.error.empty())
        throw HttpError(HttpErrorKind::Other, loaded.error);
    return loaded.api;
}

} // namespace kx
