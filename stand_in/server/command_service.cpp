/*
 * Carries out the commands that the client's scripts post, each one a name with key-value fields,
 * against the account's sessions, workspace, reminders and content. Run and Note first resolve a
 * session token to an account id and require the command's own uid to name that same account;
 * otherwise they answer 403. Only then does a handler run. Handlers check their fields, convert
 * GB2312 text to UTF-8 for storage, change the stores, and answer with either a list in the
 * replies layout or a short result code such as "1" or "0". Malformed fields get 400 with a short
 * reason.
 */
#include "command_service.h"

#include "command_values.h"
#include "db_error.h"
#include "gb_text.h"
#include "replies.h"

namespace kx::standin {
namespace {

// These limits are in bytes of the GB2312 text as it arrives, before conversion: 200 bytes hold at
// most 100 double-byte characters.
constexpr std::size_t kMaxTitleBytes = 200;
constexpr std::size_t kMaxInfoBytes = 4000;
constexpr std::size_t kMaxWordBytes = 200;

ScriptReply BadRequest(const char* reason) { return ScriptReply::Error(400, reason); }
ScriptReply Forbidden() { return ScriptReply::Error(403, "forbidden"); }
// "1" means something was changed and "0" means nothing was, which includes requests that are
// refused without an error, such as a reminder with neither pop-up nor SMS.
ScriptReply Done(bool changed) { return ScriptReply::Text(changed ? "1" : "0"); }

std::string_view Value(const ParsedCommand& c, std::string_view key)
{
    // A missing key reads as an empty value, so the checks below treat an absent field and an
    // empty one alike.
    const std::string* v = c.Find(key);
    return v ? std::string_view(*v) : std::string_view();
}

// A text value of the command, checked to be GB2312/GBK and converted to UTF-8 for storage.
std::optional<std::string> TextValue(
    const ParsedCommand& c, std::string_view key, std::size_t maxBytes)
{
    std::string_view v = Value(c, key);
    if (v.size() > maxBytes || !IsValidGb(v))
        return std::nullopt;
    return GbToUtf8(v);
}

std::optional<std::int64_t> IntValue(const ParsedCommand& c, std::string_view key)
{
    return ParseInteger(Trim(Value(c, key)));
}

// "1"/"0" flags; anything else than "1" counts as off.
bool Flag(const ParsedCommand& c, std::string_view key) { return Trim(Value(c, key)) == "1"; }

std::string PercentEncode(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : bytes) {
        // Only ASCII letters and digits are kept. Every other byte, including each byte of a
        // GB2312 character, becomes %XX in uppercase hex: a space becomes %20 and "-" becomes %2D.
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
            out += static_cast<char>(ch);
        else {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
        }
    }
    return out;
}

// The token in a note form's "session" field: the command script address or the token alone.
std::string_view TokenOf(std::string_view session)
{
    session = TrimView(session);
    // From an address, the token is the path segment after "/s/": ".../s/abc123/login.php" gives
    // "abc123". Text without "/s/" is taken whole, after trimming.
    std::size_t p = session.find("/s/");
    if (p != std::string_view::npos) {
        session.remove_prefix(p + 3);
        session = session.substr(0, session.find('/'));
    }
    return session;
}

} // namespace

ScriptReply CommandService::Run(std::string_view token, std::string_view text, WallTime now)
{
    // The token is resolved at the request time, so a token that cannot be resolved gets 403
    // before the command text is parsed.
    auto uid = m_context.Sessions().Resolve(token, now);
    if (!uid)
        return Forbidden();
    ParsedCommand command;
    if (!ParseCommand(text, command))
        return BadRequest("malformed command");
    // A command without a uid field gets 403, a uid that is not a number gets 400, and a uid
    // naming another account gets 403.
    const std::string* uidText = command.Find("uid");
    if (!uidText)
        return Forbidden();
    auto named = ParseInteger(Trim(*uidText));
    if (!named)
        return BadRequest("uid is not a number");
    if (*named != *uid)
        return Forbidden();
    return Dispatch(*uid, token, command, now);
}

ScriptReply CommandService::Dispatch(
    std::int64_t uid, std::string_view token, const ParsedCommand& c, WallTime now)
{
    const std::string& name = c.name;
    if (name == "get_type")
        return ScriptReply::Text(TypeListReply());
    if (name == "getinfo_userstock")
        return ScriptReply::Text(StocksReply(m_context.Workspace().Stocks(uid)));
    if (name == "userstock_del") {
        // Removing stocks also removes the account's type 5 reminders for the same ids. The answer
        // reflects only whether any stock row was removed.
        auto ids = ParseIdList(Value(c, "infoid"));
        if (!ids)
            return BadRequest("bad infoid");
        int removed = m_context.Workspace().DeleteStocks(uid, *ids);
        m_context.Reminders().DeleteForItems(uid, 5, *ids);
        return Done(removed > 0);
    }
    if (name == "getinfo_search")
        return Search(c, now);
    if (name == "getinfo_notice")
        return ScriptReply::Text(RemindersReply(m_context.Reminders().List(uid)));
    if (name == "notice_add")
        return AddNotice(uid, c, now);
    if (name == "get_smsnum") {
        auto sms = m_context.Accounts().Sms(uid);
        return ScriptReply::Text(SmsReply(sms.quota, sms.balance));
    }
    if (name == "updateinfo_userinfo")
        return UpdateUserInfo(uid, c);
    if (name == "getinfo_collect")
        return ScriptReply::Text(FavouritesReply(m_context.Workspace().Favourites(uid)));
    if (name == "updateinfo_collect")
        return UpdateCollect(uid, c);
    if (name == "addinfo_collect")
        return AddCollect(uid, c, now);
    if (name == "getinfo_daiban")
        return ScriptReply::Text(WorklogReply(m_context.Workspace().Worklog(uid, false)));
    if (name == "getinfo_yiban")
        return ScriptReply::Text(WorklogReply(m_context.Workspace().Worklog(uid, true)));
    if (name == "getinfo_call")
        return CallDue(uid, now);
    if (name == "pw_edit")
        return EditProfile(uid, token, c);
    if (name == "addinfo")
        return AddNote(uid, c, now);
    return BadRequest("unknown command");
}

ScriptReply CommandService::Search(const ParsedCommand& c, WallTime now)
{
    // The search word arrives as GB2312 and is searched in UTF-8. More than 200 bytes, or invalid
    // GB2312, gives 400.
    auto words = TextValue(c, "word", kMaxWordBytes);
    if (!words)
        return BadRequest("bad search word");
    return ScriptReply::Text(SearchReply(m_context.Search().Search(*words, now)));
}

ScriptReply CommandService::AddCollect(std::int64_t uid, const ParsedCommand& c, WallTime now)
{
    auto ids = ParseIdList(Value(c, "infoid"));
    if (!ids)
        return BadRequest("bad infoid");
    std::vector<ItemRow> items;
    // Ids of unknown items, and of items whose channel has no item type, are skipped without an
    // error. The answer is "1" when at least one favourite was added.
    for (std::int64_t id : *ids) {
        // The item decides its own type: a search result collected with type 8 is stored with the
        // type of its channel, so that its category opens the right page.
        auto item = m_context.Content().FindItem(id);
        if (!item || DemoContent::ItemTypeOf(item->channel) < 0)
            continue;
        items.push_back(
            {item->id, DemoContent::ItemTypeOf(item->channel), item->title, item->time});
    }
    return Done(m_context.Workspace().AddFavourites(uid, items, now) > 0);
}

ScriptReply CommandService::UpdateCollect(std::int64_t uid, const ParsedCommand& c)
{
    // Only flag 5 is handled. Any other value gets 400 before the ids are read.
    if (Trim(Value(c, "flag")) != "5")
        return BadRequest("unknown flag");
    auto ids = ParseIdList(Value(c, "infoid"));
    if (!ids)
        return BadRequest("bad infoid");
    m_context.Workspace().DeleteFavourites(uid, *ids);
    // The reply is the list that remains, in the getinfo_collect layout.
    return ScriptReply::Text(FavouritesReply(m_context.Workspace().Favourites(uid)));
}

ScriptReply CommandService::UpdateUserInfo(std::int64_t uid, const ParsedCommand& c)
{
    auto flag = IntValue(c, "flag");
    auto ids = ParseIdList(Value(c, "infoid"));
    if (!flag)
        return BadRequest("bad flag");
    if (!ids)
        return BadRequest("bad infoid");
    auto& ws = m_context.Workspace();
    // Flags 0 and 1 call MoveWorklog with false and true, the same flag that getinfo_daiban and
    // getinfo_yiban pass to Worklog. Flags 3 and 4 delete entries, and 6 deletes reminders by
    // their own ids.
    switch (*flag) {
    case 0:
        return Done(ws.MoveWorklog(uid, *ids, false) > 0);
    case 1:
        return Done(ws.MoveWorklog(uid, *ids, true) > 0);
    case 3:
    case 4: {
        // Reminders of both type 3 and type 4 are cleared for these ids, whichever of the two
        // flags was given.
        int removed = ws.DeleteWorklog(uid, *ids, *flag == 4);
        m_context.Reminders().DeleteForItems(uid, 3, *ids);
        m_context.Reminders().DeleteForItems(uid, 4, *ids);
        return Done(removed > 0);
    }
    case 6:
        return Done(m_context.Reminders().Delete(uid, *ids) > 0);
    default:
        return BadRequest("unknown flag");
    }
}

ScriptReply CommandService::AddNotice(std::int64_t uid, const ParsedCommand& c, WallTime now)
{
    auto type = IntValue(c, "type");
    // Up to 200 ids are accepted here, while the other commands use ParseIdList's default.
    auto ids = ParseIdList(Value(c, "infoid"), 200);
    // type 7 edits existing reminders by id, 3 and 4 point at worklog entries, 5 at stocks, and
    // every other value in 0..9 at content items.
    if (!type || *type < 0 || *type > 9)
        return BadRequest("bad type");
    if (!ids)
        return BadRequest("bad infoid");
    auto remindTime = ParseLooseDateTime(Value(c, "date"));
    if (!remindTime)
        return BadRequest("bad date");
    ReminderSettings settings;
    settings.remindTime = *remindTime;
    settings.popup = Flag(c, "iscall");
    settings.sms = Flag(c, "issms");
    // Without btime the reminder begins at its remind time. Without etime it ends on the date
    // seven days later: a remind time of 2026-05-01 09:30 ends on 2026-05-08.
    settings.beginTime = ParseLooseDateTime(Value(c, "btime")).value_or(*remindTime);
    auto end = ParseLooseDateTime(Value(c, "etime"));
    settings.endDate = DateOf(end.value_or(*remindTime + 7 * kSecondsPerDay));
    // per is kept to 1..6 (otherwise 3) and pernum to 1..9999 (otherwise 1). A repeating reminder
    // whose end day, taken to 23:59:59, falls before its remind time answers "0" and nothing is
    // stored.
    if (Flag(c, "lv")) {
        auto per = IntValue(c, "per");
        auto perNum = IntValue(c, "pernum");
        settings.per = per && *per >= 1 && *per <= 6 ? static_cast<int>(*per) : 3;
        settings.perNum = perNum && *perNum >= 1 && *perNum <= 9999 ? static_cast<int>(*perNum) : 1;
        if (MakeWallTime(settings.endDate, 23, 59, 59) < settings.remindTime)
            return Done(false);
    } else {
        // A reminder without repetition is stored with per 0 and a count of 1.
        settings.per = 0;
        settings.perNum = 1;
    }
    // With neither pop-up nor SMS requested, nothing is stored and the answer is "0".
    if (!settings.popup && !settings.sms)
        return Done(false);

    auto& reminders = m_context.Reminders();
    bool changed = false;
    // Type 7 applies the same settings to each listed reminder id. The answer is "1" if any single
    // update reported a change.
    if (*type == 7) { // a change of the user's own reminders
        for (std::int64_t id : *ids)
            changed |= reminders.Update(uid, id, settings, now);
        return Done(changed);
    }
    const ServiceUrls& urls = m_context.Urls();
    for (std::int64_t id : *ids) {
        ReminderSubject s;
        s.type = static_cast<int>(*type);
        s.itemId = id;
        // Each subject takes its title, category and link from what the id names. Ids that name
        // nothing for this account are skipped, and the answer is "1" if any reminder was added.
        if (*type == 3 || *type == 4) {
            auto entry = m_context.Workspace().WorklogEntry(uid, id);
            if (!entry)
                continue;
            s.title = entry->title;
            s.category = entry->kind == 4 ? "已办事项" : "待办事项";
        } else if (*type == 5) {
            auto stock = m_context.Workspace().Stock(uid, id);
            if (!stock)
                continue;
            s.title = stock->stockCode;
            s.category = "自选股";
            s.kind = 9;
            // The stock code is converted to GB2312 before percent-encoding, so the page receives
            // GB2312 bytes in %XX form.
            s.link
                = urls.WebBase() + "/stock.jsp?code=" + PercentEncode(Utf8ToGb(stock->stockCode));
        } else {
            auto item = m_context.Content().FindItem(id);
            if (!item)
                continue;
            s.title = item->title;
            s.category = DemoContent::CategoryOf(item->channel);
            s.kind = DemoContent::CallKindOf(item->channel);
            s.target = std::to_string(item->id);
            // The link is the item's static page on the content server, in its channel's folder:
            // item 42 gives /content/html/<folder>/42.html.
            s.link = urls.ContentBase() + "/content/html/" + DemoContent::Folder(item->channel)
                + "/" + std::to_string(item->id) + ".html";
        }
        changed |= reminders.Add(uid, s, settings, now).has_value();
    }
    return Done(changed);
}

ScriptReply CommandService::CallDue(std::int64_t uid, WallTime now)
{
    // Each call takes at most one due reminder. The reminder's occurrence time, not the request
    // time, goes into the tip text.
    auto due = m_context.Reminders().ClaimDueCall(uid, now);
    if (!due)
        return ScriptReply::Text(NothingDueReply());
    const auto& s = due->subject;
    return ScriptReply::Text(
        CallReply(s.kind, s.target, CallHtml(s.category, s.title, due->occurrence, s.link)));
}

ScriptReply CommandService::EditProfile(
    std::int64_t uid, std::string_view token, const ParsedCommand& c)
{
    const std::string_view password = Value(c, "pw");
    const std::string mobile = Trim(Value(c, "mobile"));
    const std::string mail = Trim(Value(c, "mail"));
    // The answer codes are "1" for a password that IsValidPassword refuses, "2" for a bad mobile
    // or e-mail, and "0" once everything is saved. The password is checked first, so a request
    // with both wrong answers "1".
    if (!IsValidPassword(password))
        return ScriptReply::Text("1");
    // An e-mail address must be valid GB2312 as well as pass IsValidMail, because it is converted
    // to UTF-8 before storing.
    if ((!mobile.empty() && !IsValidMobile(mobile))
        || (!mail.empty() && (!IsValidGb(mail) || !IsValidMail(mail))))
        return ScriptReply::Text("2");
    auto account = m_context.Accounts().Find(uid);
    if (!account)
        return Forbidden();
    m_context.Accounts().ChangePassword(uid, password);
    // An empty field keeps what is stored: the account window starts with an empty e-mail field.
    m_context.Accounts().ChangeContact(uid, mobile.empty() ? account->mobile : mobile,
        mail.empty() ? account->mail : GbToUtf8(mail));
    // After the change, every other session of the account is closed, and the session that sent
    // the command stays open.
    m_context.Sessions().CloseOthers(uid, token);
    return ScriptReply::Text("0");
}

ScriptReply CommandService::Note(std::string_view text, std::string_view session, WallTime now)
{
    // Note takes its token from the form's session field instead of the request address, and it
    // accepts only addinfo.
    const std::string_view token = TokenOf(session);
    auto uid = m_context.Sessions().Resolve(token, now);
    if (!uid)
        return Forbidden();
    ParsedCommand command;
    if (!ParseCommand(text, command) || command.name != "addinfo")
        return BadRequest("malformed command");
    // As in Run, the uid field must name the account that the token resolved to.
    auto named = ParseInteger(Trim(Value(command, "uid")));
    if (!named)
        return BadRequest("uid is not a number");
    if (*named != *uid)
        return Forbidden();
    return AddNote(*uid, command, now);
}

ScriptReply CommandService::AddNote(std::int64_t uid, const ParsedCommand& c, WallTime now)
{
    // Only insert mode 1 is handled. Type 5 adds a stock named by the title, while 3 and 4 add a
    // worklog entry whose flag is true for type 4.
    if (Trim(Value(c, "insert")) != "1")
        return BadRequest("unknown insert mode");
    auto type = IntValue(c, "type");
    if (!type || (*type != 3 && *type != 4 && *type != 5))
        return BadRequest("bad type");
    std::string_view rawTitle = TrimView(Value(c, "title"));
    // The title is trimmed and must be 1..200 bytes of valid GB2312.
    if (rawTitle.empty() || rawTitle.size() > kMaxTitleBytes || !IsValidGb(rawTitle))
        return BadRequest("bad title");
    auto info = TextValue(c, "info", kMaxInfoBytes);
    if (!info)
        return BadRequest("bad info");
    const std::string title = GbToUtf8(rawTitle);
    // A missing or unreadable htime dates the entry at the request time. A stock (type 5) does not
    // use this date.
    const WallTime due = ParseLooseDateTime(Value(c, "htime")).value_or(now);
    auto& ws = m_context.Workspace();
    if (*type == 5)
        return Done(ws.AddStock(uid, title, *info, now).has_value());
    return Done(ws.AddWorklog(uid, *type == 4, title, *info, due, now).has_value());
}

} // namespace kx::standin
