#pragma once
// microsocks as a SOCKS5 proxy on loopback; with a user name it accepts only clients that
// authenticate with that user name and password.

#include "proxy_process.h"

namespace kx::test {

class MicrosocksLauncher : public ProxyProcess {
public:
    MicrosocksLauncher(std::string userName = {}, std::string password = {});

protected:
    std::vector<std::string> Arguments(int port) override;

private:
    std::string m_userName;
    std::string m_password;
};

} // namespace kx::test
