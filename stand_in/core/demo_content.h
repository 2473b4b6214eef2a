#pragma once
// The published information of the stand-in: for every day from 2000 to 2099 a handful of
// investment-calendar (tzrl) and reference (ckzx) items, for every month a list of monthly
// forward-looking (qzxx) items, and one highlights-review (jchg) list. Everything is derived from
// the date alone, so the same date always gives the same items and an item id alone is enough to
// find its item again.
//
// Item ids: tzrl and ckzx items are day * 100 + n (n < 50 for tzrl, 50 + n for ckzx), where day
// counts from 1970-01-01; qzxx items are 900000000 + (year * 12 + month - 1) * 100 + n; jchg items
// are 950000000 + n.

#include "wall_clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::standin {

enum class Channel { Tzrl = 0, Ckzx = 1, Qzxx = 2, Jchg = 3 };

struct DemoItem {
    std::int32_t id = 0;
    Channel channel = Channel::Tzrl;
    CivilDate date;
    WallTime time = 0;
    std::string title; // UTF-8
    int kind = 0;
    std::string stockName;
    std::string stockCode;
    std::string industry;
    std::string business;
    int level = 1;
    int hits = 0;
};

class DemoContent {
public:
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2099;

    static bool InRange(const CivilDate& date);

    // The items of a day (tzrl or ckzx), a month (qzxx) and the jchg list, in feed order.
    std::vector<DemoItem> DayItems(Channel channel, const CivilDate& date) const;
    std::vector<DemoItem> MonthItems(int year, int month) const;
    std::vector<DemoItem> JchgItems() const;

    std::optional<DemoItem> FindItem(std::int64_t id) const;

    // The paragraphs of an item's content page (UTF-8, plain text).
    std::vector<std::string> PageParagraphs(const DemoItem& item) const;

    // Folder of the channel's feeds and pages: "tzrl", "ckzx", "qzxx", "jchg".
    static const char* Folder(Channel channel);
    static std::optional<Channel> ChannelFromFolder(std::string_view folder);
    // Item type of the channel in search replies and favourites (0, 1, 9); -1 for jchg.
    static int ItemTypeOf(Channel channel);
    // Category caption of that item type (UTF-8).
    static const char* CategoryOf(Channel channel);
    // Pop-up reminder kind that opens the channel: jchg 5, ckzx 6, tzrl 7, qzxx 8.
    static int CallKindOf(Channel channel);
};

} // namespace kx::standin
