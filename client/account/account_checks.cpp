#include "account/account_checks.h"

#include <charconv>

namespace kx {

bool IsValidMailAddress(std::string_view address)
{
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos)
        return false;
    if (at == 0 || at + 1 == address.size())
        return false;
    const std::string_view domain = address.substr(at + 1);
    if (domain.size() < 3)
        return false;
    const std::size_t dot = domain.find('.');
    return dot != std::string_view::npos && dot != 0 && dot + 1 != domain.size();
}

ProxyAddress ReadHttpProxyFromList(std::string_view text)
{
    if (const std::size_t http = text.find("http="); http != std::string_view::npos) {
        text.remove_prefix(http + 5);
        text = text.substr(0, text.find(';'));
    }
    ProxyAddress result;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return result;
    const std::string_view digits = text.substr(colon + 1);
    int port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        port = 0;
    result.port = port;
    result.server = std::string(text.substr(0, colon));
    return result;
}

} // namespace kx
