/*
 * Builds content-server addresses from a host name. Each address is the scheme from ServiceScheme,
 * then the host and port 10021, then a feed or page path chosen by the channel's folder and kind.
 */
#include "service/channel_addresses.h"

#include "service/service_tls.h"

#include <cstdio>

namespace kx {

std::string ContentServerBase(std::string_view host)
{
    return ServiceScheme() + std::string(host) + ":" + std::to_string(kContentPort);
}

std::string DayFeedName(int year, int month, int day)
{
    char text[32];
    // Year, month and day are zero-padded to four, two and two digits; a wider number makes the
    // text longer.
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

std::string MonthFeedName(int year, int month)
{
    // Only the month is padded, so month 3 gives "03" after the year and month 11 gives "11".
    return std::to_string(year) + (month < 10 ? "0" : "") + std::to_string(month);
}

std::string FeedUrl(std::string_view host, ChannelKind kind, int year, int month, int day)
{
    std::string url
        = ContentServerBase(host) + "/content/xml/" + std::string(ChannelFolder(kind)) + "/";
    switch (kind) {
    case ChannelKind::tzrl:
    case ChannelKind::ckzx:
        url += DayFeedName(year, month, day);
        break;
    case ChannelKind::qzxx:
        url += MonthFeedName(year, month);
        break;
    case ChannelKind::jchg:
        url += "jchg";
        break;
    }
    // Every feed path ends in ".xml", whatever name the kind supplied.
    return url + ".xml";
}

std::string ContentPageUrl(std::string_view host, ChannelKind kind, std::int32_t id)
{
    return ContentServerBase(host) + "/content/html/" + std::string(ChannelFolder(kind)) + "/"
        + std::to_string(id) + ".html";
}

} // namespace kx
