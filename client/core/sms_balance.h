#pragma once
// The user's SMS allowance (get_smsnum): quota and balance, refreshed when the reminder
// dialog opens and after the SMS assistant returns.

#include <string_view>

namespace kx {

struct ClientSession;
struct TUser;

// Reads a "quota^balance" reply into the user record. A reply without "^", with fewer than
// two fields or with a field that is not a number leaves both values as they were. Answers
// whether they were set.
bool ReadSmsReply(std::string_view reply, TUser& user);

// Asks the service for the logged-in user's numbers when a connection exists and stores them
// in the user record; the connection is closed afterwards. Failures are ignored and keep the
// previous numbers. Answers whether they were refreshed.
bool get_smsnum(ClientSession& session);

} // namespace kx
