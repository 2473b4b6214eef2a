#include "danted_launcher.h"

#include "run_as.h"

namespace kx::test {

DantedLauncher::DantedLauncher()
    : ProxyProcess("danted")
{
}

std::vector<std::string> DantedLauncher::Arguments(int port)
{
    std::string config = "logoutput: " + Folder()
        + "/danted.log\n"
          "debug: 1\n"
          "internal: 127.0.0.1 port = "
        + std::to_string(port)
        + "\n"
          "external: 127.0.0.1\n"
          "clientmethod: none\n"
          "socksmethod: none\n";
    if (RunningAsRoot())
        config += "user.privileged: root\nuser.unprivileged: " + UnprivilegedUser() + "\n";
    config += "client pass {\n"
              "  from: 127.0.0.0/8 to: 0.0.0.0/0\n"
              "  log: connect disconnect error\n"
              "}\n"
              "socks pass {\n"
              "  from: 127.0.0.0/8 to: 127.0.0.0/8\n"
              "  command: connect\n"
              "  log: connect disconnect error\n"
              "}\n";
    return {"-f", WriteFile("danted.conf", config), "-p", Folder() + "/danted.pid", "-N", "1"};
}

std::vector<std::string> DantedLauncher::Socks4UserIds() const
{
    static const std::string marker = "got socks v4 username: \"";
    std::vector<std::string> ids;
    const std::string log = Log();
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at)) {
        at += marker.size();
        size_t end = log.find("\"\n", at);
        if (end == std::string::npos)
            break;
        ids.push_back(log.substr(at, end - at));
    }
    return ids;
}

} // namespace kx::test
