#include "platform/network_info.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <map>
#include <net/if.h>
#include <netinet/in.h>

namespace kx {
namespace {

std::optional<bool>& Override()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

void SetOnlineOverride(std::optional<bool> online) { Override() = online; }

bool IsOnline()
{
    if (Override())
        return *Override();
    if (const char* forced = std::getenv("KESTRIX_FORCE_ONLINE"); forced && *forced)
        return std::strcmp(forced, "0") != 0;

    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool online = false;
    for (ifaddrs* a = list; a && !online; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP))
            continue;
        int family = a->ifa_addr->sa_family;
        online = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return online;
}

std::string FormatMachineId(const unsigned char bytes[6])
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 6; ++i) {
        if (i)
            out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

std::string ReadMachineId()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    // The interface with the lowest index wins, so the answer does not depend on the order
    // in which the system lists them.
    std::map<int, std::string> byIndex;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        if (ll->sll_halen != 6)
            continue;
        const unsigned char* mac = ll->sll_addr;
        if (std::all_of(mac, mac + 6, [](unsigned char b) { return b == 0; }))
            continue;
        byIndex.emplace(ll->sll_ifindex, FormatMachineId(mac));
    }
    freeifaddrs(list);
    return byIndex.empty() ? std::string() : byIndex.begin()->second;
}

} // namespace kx
