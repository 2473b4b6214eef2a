#pragma once
// The addresses the service hands out: the balance reply, command scripts, the content server
// and the web site, all on the host the clients reach the service by.

#include <string>
#include <string_view>

namespace kx::standin {

class ServiceUrls {
public:
    static constexpr int kBalancePort = 10011; // balance script, note script
    static constexpr int kLoginPort = 10012; // login, command and sign-up scripts
    static constexpr int kContentPort = 10021; // feeds, content pages, service page
    static constexpr int kWebPort = 10009; // web site pages

    explicit ServiceUrls(std::string host)
        : m_host(std::move(host))
    {
    }

    const std::string& Host() const { return m_host; }
    // "HOST:10012", what the balance script answers.
    std::string LoginServer() const { return m_host + ":" + std::to_string(kLoginPort); }
    // "http://HOST:10012/s/TOKEN/cmd.php", login reply field 13.
    std::string CommandScript(std::string_view token) const
    {
        return "http://" + LoginServer() + "/s/" + std::string(token) + "/cmd.php";
    }
    std::string ContentBase() const
    {
        return "http://" + m_host + ":" + std::to_string(kContentPort);
    }
    std::string WebBase() const { return "http://" + m_host + ":" + std::to_string(kWebPort); }

private:
    std::string m_host;
};

} // namespace kx::standin
