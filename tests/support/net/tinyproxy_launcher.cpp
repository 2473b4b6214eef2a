#include "tinyproxy_launcher.h"

#include "run_as.h"

namespace kx::test {

TinyproxyLauncher::TinyproxyLauncher(std::string userName, std::string password)
    : ProxyProcess("tinyproxy")
    , m_userName(std::move(userName))
    , m_password(std::move(password))
{
}

std::vector<std::string> TinyproxyLauncher::Arguments(int port)
{
    std::string config;
    // Started by root, tinyproxy must be told whom to run as.
    if (RunningAsRoot())
        config += "User " + UnprivilegedUser() + "\nGroup " + UnprivilegedGroup() + "\n";
    config += "Port " + std::to_string(port)
        + "\n"
          "Listen 127.0.0.1\n"
          "Timeout 30\n"
          "MaxClients 20\n"
          "LogLevel Info\n"
          "Allow 127.0.0.1\n";
    if (!m_userName.empty())
        config += "BasicAuth " + m_userName + " " + m_password + "\n";
    return {"-d", "-c", WriteFile("tinyproxy.conf", config)};
}

} // namespace kx::test
