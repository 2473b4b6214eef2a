// The HTTP library is opened by the first request, not when the shared client is built, so
// that it costs nothing before the login window is up. Runs in a test program that links
// nothing else that could load it.

#include "service/http_client.h"
#include "service/http_error.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace kx {
namespace {

bool CurlLoaded()
{
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(HttpLibraryLoadTest, OpenedByTheFirstRequest)
{
    ASSERT_FALSE(CurlLoaded()) << "something in this test program links libcurl";
    ProxySettings proxy;
    proxy.proxyType = ProxyHttp;
    proxy.proxyServer = "127.0.0.1";
    proxy.proxyPort = 1;
    CreateHttpClient(proxy, HeaderTokens {"kx", "1"});
    Http().SetReadTimeout(2000);
    Http().Disconnect();
    EXPECT_FALSE(CurlLoaded()) << "building, configuring or disconnecting the client loaded it";

    // Port 1 on loopback refuses: the request fails, but only after the library is open.
    EXPECT_THROW(Http().Get("http://127.0.0.1:1/"), HttpError);
    EXPECT_TRUE(CurlLoaded());
}

} // namespace
} // namespace kx
