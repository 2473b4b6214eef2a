#pragma once
// libcurl, opened the first time a request needs it rather than when the program starts:
// the library and the ones it pulls in (TLS, Kerberos, LDAP, SSH) take longer to load than the
// login window takes to appear, and nothing is sent before the user logs in.

#include <curl/curl.h>

namespace kx {

struct CurlLibrary {
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    void (*easy_reset)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    const char* (*multi_strerror)(CURLMcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

// The library, loaded and globally initialised on the first call (from any thread). Throws
// HttpError (kind Other) when it cannot be loaded; every later call throws the same.
const CurlLibrary& Curl();

} // namespace kx
