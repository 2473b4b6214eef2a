#pragma once
// Every command the client sends to the service, built in one place. A command is
// "shttp." + name + "?" + key=value pairs joined by "%26", appended to the current command
// base. Typed values (names, passwords, search words, mail addresses) are escaped with
// EncodeCommandValue so the service receives exactly what was typed; ids, numbers and dates
// the client makes itself go as they are.

#include "text/gb_text.h"

#include <string_view>

namespace kx {

struct ServiceCommand {
    GbString text;
    // Every space of the whole request address is sent as "%20".
    bool spacesAsPercent20 = false;
};

namespace command {

ServiceCommand Balance();
ServiceCommand LoginIn(std::string_view user, std::string_view cpid, std::string_view password,
    std::string_view machineId);
ServiceCommand GetType(
    int uid, std::string_view cpid, std::string_view password, std::string_view machineId);
ServiceCommand GetUserStocks(int uid);
ServiceCommand DeleteUserStocks(int uid, std::string_view ids);
ServiceCommand Search(int uid, std::string_view words);
ServiceCommand GetNotices(int uid, std::string_view day);

// The repeat plan and times of a new reminder, as the reminder dialog fills them.
struct NoticePlan {
    GbString date; // "YYYY-MM-DD HH:MM:SS"
    GbString time; // "H:M:00", the hour and minute fields' own text
    bool sms = false;
    bool popup = false;
    bool repeat = false;
    GbString pernum; // the repeat count's text
    int per = 3; // 1 year .. 6 minute
    GbString btime; // "YYYY-MM-DD HH:MM:SS"
    GbString etime; // "YYYY-MM-DD"
};
// `selection` is the "type=N%26infoid=ids" text built from the ticked rows.
ServiceCommand AddNotice(int uid, std::string_view selection, const NoticePlan& plan);
ServiceCommand GetSmsNumber(int uid);
ServiceCommand DeleteNotices(int uid, std::string_view ids);
ServiceCommand GetCollects(int uid, std::string_view day);
ServiceCommand DeleteCollects(int uid, std::string_view ids);
ServiceCommand AddCollect(int uid, int orgId, std::string_view selection);
ServiceCommand GetTodo(int uid, std::string_view day);
ServiceCommand GetDone(int uid, std::string_view day);

// Flags of the work-log and reminder update command.
enum class UserInfoFlag : int {
    BackToTodo = 0,
    ToDone = 1,
    DeleteTodo = 3,
    DeleteDone = 4,
};
ServiceCommand UpdateUserInfo(int uid, UserInfoFlag flag, std::string_view ids);
ServiceCommand GetCall(int uid);
ServiceCommand EditPassword(
    int uid, std::string_view newPassword, std::string_view mobile, std::string_view mail);

// The note command posted as the form field "http": plain "&" separators, typed title and
// remark escaped once (they are form-encoded as a whole afterwards).
GbString AddInfo(
    int uid, int noteType, std::string_view htime, std::string_view title, std::string_view remark);

} // namespace command

// "type=" + type + "%26infoid=" + ids: the selection of ticked items handed to commands.
GbString SelectionText(int itemType, std::string_view ids);

} // namespace kx
