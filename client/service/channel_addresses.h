#pragma once
// Addresses on the content server (port 10021 of the service host): the list feeds and the
// content pages.

#include "service/channel_kind.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

inline constexpr int kContentPort = 10021;

// "http://" (or "https://", service_tls.h) + host + ":10021".
std::string ContentServerBase(std::string_view host);

// "YYYYMMDD" of a day and "YYYYMM" of a month (the month with a leading zero below 10).
std::string DayFeedName(int year, int month, int day);
std::string MonthFeedName(int year, int month);

// The feed of a channel: /content/xml/tzrl|ckzx/YYYYMMDD.xml, /content/xml/qzxx/YYYYMM.xml,
// /content/xml/jchg/jchg.xml. The day is ignored by qzxx (month only) and jchg.
std::string FeedUrl(std::string_view host, ChannelKind kind, int year, int month, int day);

// The content page of an item: /content/html/<channel>/<id>.html.
std::string ContentPageUrl(std::string_view host, ChannelKind kind, std::int32_t id);

} // namespace kx
