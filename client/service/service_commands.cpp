/*
 * Builds each service command as text. Pairs are joined by an escaped ampersand so the whole
 * command stays one value after the command base's query key, and typed values are escaped. Each
 * result is marked Plain or Spaced, which tells SendCommand whether spaces in the finished address
 * become %20. AddInfo alone builds form text with bare ampersands.
 */
#include "service/service_commands.h"

#include "text/url_codec.h"

#include <string>

namespace kx {
namespace {

// An escaped '&': the command base ends in a query key such as "?http=", and a bare '&' there
// would split the command out of that one value.
constexpr std::string_view kAnd = "%26";

// Typed text loses its line breaks before it is escaped.
std::string Typed(std::string_view value)
{
    std::string v(value);
    std::erase(v, '\r');
    std::erase(v, '\n');
    return EncodeCommandValue(v);
}

std::string Str(int n) { return std::to_string(n); }

// Plain leaves the spaces of the final address as they are; Spaced has SendCommand send each one
// as %20.
ServiceCommand Plain(std::string text) { return {std::move(text), false}; }
ServiceCommand Spaced(std::string text) { return {std::move(text), true}; }

} // namespace

// itemType 2 and ids "15" give "type=2%26infoid=15". The ids are inserted unescaped.
GbString SelectionText(int itemType, std::string_view ids)
{
    return "type=" + Str(itemType) + std::string(kAnd) + "infoid=" + std::string(ids);
}

namespace command {

ServiceCommand Balance() { return Plain("shttp.balance?version=3"); }

ServiceCommand LoginIn(std::string_view user, std::string_view cpid, std::string_view password,
    std::string_view machineId)
{
    // Every typed value here goes through Typed, while ip and version are fixed text at the end.
    std::string t = "shttp.login_in?ua=" + Typed(user);
    t += std::string(kAnd) + "cpid=" + Typed(cpid);
    t += std::string(kAnd) + "pw=" + Typed(password);
    t += std::string(kAnd) + "sn=" + Typed(machineId);
    t += std::string(kAnd) + "ip=0" + std::string(kAnd) + "version=3";
    return Spaced(std::move(t));
}

ServiceCommand GetType(
    int uid, std::string_view cpid, std::string_view password, std::string_view machineId)
{
    // uid is a number the client makes, so only cpid, password and machine id are escaped.
    std::string t = "shttp.get_type?uid=" + Str(uid);
    t += std::string(kAnd) + "cpid=" + Typed(cpid);
    t += std::string(kAnd) + "pw=" + Typed(password);
    t += std::string(kAnd) + "sn=" + Typed(machineId);
    return Spaced(std::move(t));
}

ServiceCommand GetUserStocks(int uid) { return Plain("shttp.getinfo_userstock?uid=" + Str(uid)); }

ServiceCommand DeleteUserStocks(int uid, std::string_view ids)
{
    return Spaced(
        "shttp.userstock_del?uid=" + Str(uid) + std::string(kAnd) + "infoid=" + std::string(ids));
}

ServiceCommand Search(int uid, std::string_view words)
{
    // Search words are escaped but keep their line breaks, unlike values that go through Typed.
    return Spaced("shttp.getinfo_search?uid=" + Str(uid) + std::string(kAnd)
        + "word=" + EncodeCommandValue(words));
}

ServiceCommand GetNotices(int uid, std::string_view day)
{
    return Plain(
        "shttp.getinfo_notice?uid=" + Str(uid) + std::string(kAnd) + "day=" + std::string(day));
}

ServiceCommand AddNotice(int uid, std::string_view selection, const NoticePlan& plan)
{
    const std::string a(kAnd);
    // selection already holds its own %26-joined pairs and is inserted as it is. Of the plan, only
    // pernum is escaped: the dates and times go as the dialog built them, and the flags go as "1"
    // or "0".
    std::string t = "shttp.notice_add?uid=" + Str(uid) + a + std::string(selection);
    t += a + "date=" + plan.date;
    t += a + "time=" + plan.time;
    t += a + "issms=" + (plan.sms ? "1" : "0");
    t += a + "iscall=" + (plan.popup ? "1" : "0");
    t += a + "lv=" + (plan.repeat ? "1" : "0");
    t += a + "pernum=" + EncodeCommandValue(plan.pernum);
    t += a + "per=" + Str(plan.per);
    t += a + "btime=" + plan.btime;
    t += a + "etime=" + plan.etime;
    return Spaced(std::move(t));
}

ServiceCommand GetSmsNumber(int uid)
{
    return Spaced("shttp.get_smsnum?uid=" + Str(uid) + std::string(kAnd) + "cpid=3");
}

ServiceCommand DeleteNotices(int uid, std::string_view ids)
{
    // Uses the same update command as UpdateUserInfo, with flag 6, which UserInfoFlag does not
    // list.
    return Spaced("shttp.updateinfo_userinfo?uid=" + Str(uid) + std::string(kAnd) + "flag=6"
        + std::string(kAnd) + "infoid=" + std::string(ids));
}

ServiceCommand GetCollects(int uid, std::string_view day)
{
    return Plain(
        "shttp.getinfo_collect?uid=" + Str(uid) + std::string(kAnd) + "day=" + std::string(day));
}

ServiceCommand DeleteCollects(int uid, std::string_view ids)
{
    return Spaced("shttp.updateinfo_collect?uid=" + Str(uid) + std::string(kAnd) + "flag=5"
        + std::string(kAnd) + "infoid=" + std::string(ids));
}

ServiceCommand AddCollect(int uid, int orgId, std::string_view selection)
{
    return Spaced("shttp.addinfo_collect?uid=" + Str(uid) + std::string(kAnd) + "cpid=" + Str(orgId)
        + std::string(kAnd) + std::string(selection));
}

ServiceCommand GetTodo(int uid, std::string_view day)
{
    return Plain(
        "shttp.getinfo_daiban?uid=" + Str(uid) + std::string(kAnd) + "day=" + std::string(day));
}

ServiceCommand GetDone(int uid, std::string_view day)
{
    return Plain(
        "shttp.getinfo_yiban?uid=" + Str(uid) + std::string(kAnd) + "day=" + std::string(day));
}

ServiceCommand UpdateUserInfo(int uid, UserInfoFlag flag, std::string_view ids)
{
    return Spaced("shttp.updateinfo_userinfo?uid=" + Str(uid) + std::string(kAnd)
        + "flag=" + Str(static_cast<int>(flag)) + std::string(kAnd) + "infoid=" + std::string(ids));
}

ServiceCommand GetCall(int uid) { return Plain("shttp.getinfo_call?uid=" + Str(uid)); }

ServiceCommand EditPassword(
    int uid, std::string_view newPassword, std::string_view mobile, std::string_view mail)
{
    std::string t = "shttp.pw_edit??uid=" + Str(uid);
    t += std::string(kAnd) + "pw=" + EncodeCommandValue(newPassword);
    t += std::string(kAnd) + "mobile=" + EncodeCommandValue(mobile);
    t += std::string(kAnd) + "mail=" + EncodeCommandValue(mail);
    return Spaced(std::move(t));
}

GbString AddInfo(
    int uid, int noteType, std::string_view htime, std::string_view title, std::string_view remark)
{
    // Returns bare text rather than a ServiceCommand, and escapes with EncodeQueryValue between
    // plain '&'. The whole text is posted as one form field, so no %20 rule applies.
    return "shttp.addinfo?uid=" + Str(uid) + "&insert=1&type=" + Str(noteType)
        + "&htime=" + EncodeQueryValue(htime) + "&title=" + EncodeQueryValue(title)
        + "&info=" + EncodeQueryValue(remark);
}

} // namespace command
} // namespace kx
