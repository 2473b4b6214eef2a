#pragma once
// How the client reads the stand-in's replies: the reply-text helpers (escaping, the delimited
// splitter, unescaping) and, per list, the reading steps of the frame that shows it, down to the
// rows the grid ends up showing. Tests use it to check that every record reaches the screen
// exactly once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::test {

std::string EscapeReply(std::string text);
std::vector<std::string> SplitDelimited(std::string_view text, char delimiter);
std::string UnescapeField(std::string_view field);

struct ShownItem {
    long long id = 0;
    int type = 0;
    std::string title; // GB2312, unescaped
    std::string time; // date text with "kong" turned back into a space
};

// Search frame and the stock information grid: the rows shown under the header.
std::vector<ShownItem> ReadSearch(std::string reply);
std::vector<ShownItem> ReadStockInfo(std::string reply);
// Favourites: entries shown.
std::vector<ShownItem> ReadFavourites(std::string reply);

struct ShownReminder {
    long long id = 0;
    int type = 0;
    std::string remindTime, beginTime, endTime, stamp;
    int popup = 0, sms = 0, per = 0, perNum = 0;
    std::string title;
};
std::vector<ShownReminder> ReadReminders(std::string reply);

struct ShownWorklog {
    long long id = 0;
    std::string title;
    int kind = 0;
    std::string due, made;
};
// To-do and done grids: the entries whose rows exist below the header.
std::vector<ShownWorklog> ReadWorklog(std::string reply);

struct ShownStock {
    long long id = 0;
    std::string code, info;
};
// Stock grid: the rows below the header (row count is the number of pieces, at least 2).
std::vector<ShownStock> ReadStocks(std::string reply);

// Login reply fields after EscapeReply and the split; nothing for a status reply.
std::optional<std::vector<std::string>> ReadLoginFields(std::string reply);

struct ShownCall {
    int kind = 0;
    std::string target;
    std::string html; // escaped form
    std::string link; // the address the site link is set to; empty without the marker
};
std::optional<ShownCall> ReadCall(std::string reply);

} // namespace kx::test
