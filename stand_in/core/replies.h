#pragma once
// Every reply body the stand-in sends to the client's command scripts, built from plain
// records. List endings follow the reader on the client side:
//
//   reply                      each record ends in  after the last record   why
//   getinfo_search             "|"                  one more "|"            the reader strips one
//   "|", splits, and
//                                                                           never reads the last
//                                                                           element
//   getinfo_daiban / _yiban    "|"                  one more "|"            the grid shows one row
//   fewer than the
//                                                                           elements after the
//                                                                           split
//   getinfo_collect,           "|"                  nothing                 the reader strips one
//   "|" and reads getinfo_notice                                                          every
//   element up to the first empty one getinfo_userstock          "|"                  nothing the
//   reader keeps the empty element after
//                                                                           the last "|" as a row
//                                                                           it never shows
//
// An empty list is an empty reply for all of them.

#include "records.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx::standin {

// The 15-field success reply of login_in.
std::string LoginReply(const AccountRecord& account, std::string_view commandScriptUrl);

// get_type: "channels@0@types", each section's records in descending number order because the
// client sizes its tables from the first record.
std::string TypeListReply();

std::string SearchReply(const std::vector<ItemRow>& hits);
std::string FavouritesReply(const std::vector<ItemRow>& favourites);
std::string StocksReply(const std::vector<StockRow>& stocks);
std::string WorklogReply(const std::vector<WorklogRow>& entries);
std::string RemindersReply(const std::vector<ReminderRow>& reminders);

// get_smsnum: "quota^balance".
std::string SmsReply(int quota, int balance);

// getinfo_call: "kind^target^html", html already in its escaped form (CallHtml).
std::string CallReply(int kind, std::string_view target, std::string_view escapedHtml);
// getinfo_call when nothing is due: a single field.
std::string NothingDueReply();

// The message of a due pop-up reminder, in the escaped form the tip window reads: spaces as
// "kong", line breaks as "huiche", and for a non-empty link the marker "<br/><akonghref=\""
// followed by the address and the four characters "\">>>", so that the link address is the
// text after the marker without the last four characters.
std::string CallHtml(std::string_view categoryUtf8, std::string_view titleUtf8, WallTime remindTime,
    std::string_view link);

} // namespace kx::standin
