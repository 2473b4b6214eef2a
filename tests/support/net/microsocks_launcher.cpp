#include "microsocks_launcher.h"

namespace kx::test {

MicrosocksLauncher::MicrosocksLauncher(std::string userName, std::string password)
    : ProxyProcess("microsocks")
    , m_userName(std::move(userName))
    , m_password(std::move(password))
{
}

std::vector<std::string> MicrosocksLauncher::Arguments(int port)
{
    std::vector<std::string> args {"-i", "127.0.0.1", "-p", std::to_string(port)};
    if (!m_userName.empty()) {
        args.insert(args.end(), {"-u", m_userName, "-P", m_password});
    }
    return args;
}

} // namespace kx::test
