#include "command_values.h"

namespace kx::standin {

std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::optional<std::vector<std::int64_t>> ParseIdList(std::string_view text, std::size_t maxIds)
{
    std::vector<std::int64_t> ids;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view piece = text.substr(0, comma);
        if (!piece.empty()) {
            auto id = ParseInteger(piece);
            if (!id || *id <= 0 || ids.size() >= maxIds)
                return std::nullopt;
            ids.push_back(*id);
        }
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return ids;
}

bool IsValidAccountName(std::string_view name)
{
    if (name.empty() || name.size() > 32)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

bool IsValidPassword(std::string_view password)
{
    if (password.size() < 6 || password.size() > 64)
        return false;
    for (unsigned char c : password)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool IsValidMail(std::string_view mail)
{
    if (mail.size() > 100)
        return false;
    std::size_t at = mail.find('@');
    if (at == std::string_view::npos || mail.find('@', at + 1) != std::string_view::npos || at == 0
        || at + 1 == mail.size())
        return false;
    for (unsigned char c : mail)
        if (c <= 0x20 || c == 0x7F)
            return false;
    std::string_view domain = mail.substr(at + 1);
    std::size_t dot = domain.find('.');
    return domain.size() >= 3 && dot != std::string_view::npos && dot != 0
        && dot + 1 != domain.size();
}

bool IsValidMobile(std::string_view mobile)
{
    if (mobile.size() != 11)
        return false;
    for (char c : mobile)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace kx::standin
