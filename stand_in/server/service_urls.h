#pragma once
// The addresses the service hands out: the balance reply, command scripts, the content server
// and the web site, all on the host the clients reach the service by, and all https:// when the
// service serves TLS.

#include <string>
#include <string_view>

namespace kx::standin {

class ServiceUrls {
public:
    static constexpr int kBalancePort = 10011; // balance script, note script
    static constexpr int kLoginPort = 10012; // login, command and sign-up scripts
    static constexpr int kContentPort = 10021; // feeds, content pages, service page
    static constexpr int kWebPort = 10009; // web site pages

    explicit ServiceUrls(std::string host, bool tls = false)
        : m_host(std::move(host))
        , m_scheme(tls ? "https://" : "http://")
    {
    }

    const std::string& Host() const { return m_host; }
    bool Tls() const { return m_scheme == "https://"; }
    // "HOST:10012".
    std::string LoginServer() const { return m_host + ":" + std::to_string(kLoginPort); }
    // What the balance script answers: "HOST:10012", or "https://HOST:10012" with TLS, so that a
    // client never takes a plain address for an encrypted service.
    std::string BalanceReply() const { return Tls() ? m_scheme + LoginServer() : LoginServer(); }
    // "http://HOST:10012/s/TOKEN/cmd.php", login reply field 13.
    std::string CommandScript(std::string_view token) const
    {
        return LoginBase() + "/s/" + std::string(token) + "/cmd.php";
    }
    std::string LoginBase() const { return m_scheme + LoginServer(); }
    std::string ContentBase() const
    {
        return m_scheme + m_host + ":" + std::to_string(kContentPort);
    }
    std::string WebBase() const { return m_scheme + m_host + ":" + std::to_string(kWebPort); }
    // "http://HOST:10011", the balance and note scripts.
    std::string BalanceBase() const
    {
        return m_scheme + m_host + ":" + std::to_string(kBalancePort);
    }

private:
    std::string m_host;
    std::string m_scheme;
};

} // namespace kx::standin
