#pragma once
// tinyproxy as an HTTP proxy on loopback, with basic authentication when a user name is given.
// It adds "Via: 1.1 tinyproxy ..." to every request it forwards.

#include "proxy_process.h"

namespace kx::test {

class TinyproxyLauncher : public ProxyProcess {
public:
    TinyproxyLauncher(std::string userName = {}, std::string password = {});

protected:
    std::vector<std::string> Arguments(int port) override;

private:
    std::string m_userName;
    std::string m_password;
};

} // namespace kx::test
