#pragma once
// Dante's danted as a SOCKS proxy on loopback that takes SOCKS4 (and unauthenticated SOCKS5)
// clients. It logs at debug level, so a test can read which SOCKS4 user ids reached it.

#include "proxy_process.h"

namespace kx::test {

class DantedLauncher : public ProxyProcess {
public:
    DantedLauncher();

    // The user ids of the SOCKS4 requests received so far, in order ("" for an empty one).
    std::vector<std::string> Socks4UserIds() const;

protected:
    std::vector<std::string> Arguments(int port) override;
};

} // namespace kx::test
