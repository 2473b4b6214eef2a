#pragma once
// The proxy fields of the process-wide state, as the shared HTTP client is built from them.

#include "text/gb_text.h"

namespace kx {

enum ProxyKind : int {
    ProxyNone = 0, // "不使用代理"
    ProxyHttp = 1, // "HTTP代理"
    ProxySocks4 = 2, // "SOCKS4代理"
    ProxySocks5 = 3, // "SOCKS5代理"
    ProxySystem = 4, // "使用IE浏览器设置": the desktop's proxy, copied into server and port
};

struct ProxySettings {
    int proxyType = ProxyNone;
    GbString proxyServer;
    int proxyPort = 10010;
    bool proxyPWCheck = false;
    GbString proxyUserName;
    GbString proxyPassword;
};

// How the service is reached (service_tls.h): plain HTTP, or HTTPS with certificates verified
// against the system's store plus an optional PEM file of more authorities.
struct ServiceTls {
    bool https = false;
    std::string caFile;

    bool operator==(const ServiceTls&) const = default;
};

// The two identifying request header values every request of the shared client carries.
struct HeaderTokens {
    std::string contentType = "QVCLNT";
    std::string contentVersion = "QV0200";
};

} // namespace kx
