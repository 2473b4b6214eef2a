#include "service/send_command.h"

#include "service/http_client.h"
#include "service/service_tls.h"

namespace kx {

GbString SendCommand(HttpClient& http, const GbString& commandBase, const ServiceCommand& command,
    SendOptions options)
{
    http.Disconnect();
    if (options.setReadTimeout)
        http.SetReadTimeout(kCommandReadTimeoutMs);
    GbString url = commandBase + command.text;
    if (command.spacesAsPercent20)
        url = ReplaceAll(url, " ", "%20");
    return http.Get(url, kCommandTotalTimeoutMs);
}

bool IsHostAndPort(std::string_view text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size())
        return false;
    const std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    if (port.size() > 5)
        return false;
    for (char c : port)
        if (c < '0' || c > '9')
            return false;
    if (host.front() == '[')
        return host.back() == ']'
            && host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool BalanceStep(HttpClient& http, GbString& commandBase, GbString& serverAddress)
{
    GbString reply = Trim(SendCommand(http, commandBase, command::Balance()));
    // "HOST:PORT" is reached the way the settings say; a service that serves HTTPS names its
    // scheme, and a plain address is never taken while HTTPS is on.
    std::string scheme = ServiceScheme();
    if (HasScheme(reply, "https")) {
        scheme = "https://";
        reply.erase(0, scheme.size());
    } else if (HasScheme(reply, "http")) {
        RequireServiceScheme(reply);
        scheme = "http://";
        reply.erase(0, scheme.size());
    }
    // Anything but a host and port (an error page of a proxy, say) is no address either.
    if (reply.size() < 15 || !IsHostAndPort(reply))
        return false;
    serverAddress = reply;
    commandBase = scheme + reply + "/login.php?http=";
    return true;
}

} // namespace kx
