/*
 * Builds the reply bodies sent to the client. Most go through ReplyWriter, whose call order is the
 * field order the client reads, with EndRecord closing each record. The rest are assembled by
 * hand, with '^' between fields and '|' after records, and their text is escaped through
 * ReplyWriter::EscapeField.
 */
#include "replies.h"

#include "gb_text.h"
#include "markup.h"
#include "reply_writer.h"

namespace kx::standin {

std::string LoginReply(const AccountRecord& a, std::string_view commandScriptUrl)
{
    ReplyWriter w;
    w.Int(0) // 0: result code
        .Int(a.uid) // 1: uid
        .Int(a.orgId) // 2: orgId
        .Text(a.mobile) // 3: mobile
        .Time(a.createdAt) // 4: createdAt
        .Int(a.loginCount) // 5: loginCount
        .Time(a.lastLogin) // 6: lastLogin
        .Date(a.validUntil) // 7: accountDate
        .Text(a.region) // 8: region
        .Text(a.accountCode) // 9: accountCode
        .Text(a.accountMark) // 10: accountMark
        .Int(a.smsQuota) // 11: smsQuota
        .Int(a.smsBalance) // 12: smsBalance
        .Raw(commandScriptUrl) // 13: the user's command script
        .Text("kestrix-service"); // 14: loginExtra
    return w.Take();
}

std::string TypeListReply()
{
    // Section 0: channel numbers; section 1: unused; section 2: item types with their names.
    static const std::string reply = [] {
        // Sections are joined by '@', section 1 being just "0"; each entry of section 2 is
        // number^name^number^folder.
        std::string s0 = "7^合作渠道|3^短信渠道|1^官方网站|0^默认渠道";
        std::string s2
            = "9^前瞻信息^9^qzxx|8^前瞻信息^8^search|7^我的查询^7^notice|6^我的收藏^6^collect|"
              "5^自选股^5^stock|4^已办事项^4^yiban|3^待办事项^3^daiban|2^机构选股^2^jgxg|"
              "1^参考资讯^1^ckzx|0^投资日历^0^tzrl";
        return Utf8ToGb(s0 + "@0@" + s2);
    }();
    return reply;
}

std::string SearchReply(const std::vector<ItemRow>& hits)
{
    ReplyWriter w;
    for (const auto& h : hits) {
        w.Int(h.type).Int(h.id).Text(h.title).Time(h.time);
        w.EndRecord();
    }
    // A trailing '|' is added only after at least one record, so an empty result gives an empty
    // reply.
    if (w.Records() > 0)
        w.Append("|");
    return w.Take();
}

std::string FavouritesReply(const std::vector<ItemRow>& favourites)
{
    ReplyWriter w;
    for (const auto& f : favourites) {
        // Favourites put the id before the type, the reverse of SearchReply.
        w.Int(f.id).Int(f.type).Text(f.title).Time(f.time);
        w.EndRecord();
    }
    return w.Take();
}

std::string StocksReply(const std::vector<StockRow>& stocks)
{
    std::string out;
    for (const auto& s : stocks) {
        out += "<id>" + std::to_string(s.id) + "</id><stockcode>";
        // Each field is converted to GB2312 before escaping, so the escape sees the bytes that are
        // sent.
        out += ReplyWriter::EscapeField(Utf8ToGb(s.stockCode), true);
        out += "</stockcode><info>";
        out += ReplyWriter::EscapeField(Utf8ToGb(s.info), true);
        out += "</info>|";
    }
    return out;
}

std::string WorklogReply(const std::vector<WorklogRow>& entries)
{
    ReplyWriter w;
    for (const auto& e : entries) {
        w.Int(e.id).Text(e.title).Int(e.kind).Time(e.due).Time(e.made);
        w.EndRecord();
    }
    if (w.Records() > 0)
        w.Append("|");
    return w.Take();
}

std::string RemindersReply(const std::vector<ReminderRow>& reminders)
{
    ReplyWriter w;
    for (const auto& r : reminders) {
        w.Int(r.id)
            .Int(r.type)
            .Time(r.remindTime)
            .Int(r.popup ? 1 : 0)
            .Int(r.sms ? 1 : 0)
            .Time(r.beginTime)
            .Date(r.endDate)
            .Int(r.per)
            .Int(r.perNum)
            .Text(r.title)
            .Time(r.stamp);
        w.EndRecord();
    }
    return w.Take();
}

std::string SmsReply(int quota, int balance)
{
    // For example, a quota of 100 and a balance of 37 give "100^37".
    return std::to_string(quota) + "^" + std::to_string(balance);
}

std::string CallReply(int kind, std::string_view target, std::string_view escapedHtml)
{
    // The target is escaped here, but escapedHtml goes in as given, so it must already be escaped,
    // as CallHtml's result is.
    std::string out = std::to_string(kind);
    out += '^';
    out += ReplyWriter::EscapeField(target);
    out += '^';
    out += escapedHtml;
    return out;
}

std::string NothingDueReply() { return "0"; }

std::string CallHtml(std::string_view categoryUtf8, std::string_view titleUtf8, WallTime remindTime,
    std::string_view link)
{
    std::string html = "您设置的提醒时间已到：\n";
    if (!categoryUtf8.empty())
        html += "【" + MarkupEscaped(categoryUtf8) + "】";
    html += "<b>" + MarkupEscaped(titleUtf8) + "</b>\n";
    html += "提醒时间：" + FormatDateTime(remindTime).substr(0, 16);
    // The text part is converted and escaped as one field; the link is appended afterwards without
    // that escaping.
    std::string out = ReplyWriter::EscapeField(Utf8ToGb(html));
    if (!link.empty()) {
        out += "<br/><akonghref=\"";
        // The address is ASCII: letters, digits and URL punctuation only.
        for (char c : link)
            if (static_cast<unsigned char>(c) > 0x20 && c != '"' && c != '^' && c != '|'
                && static_cast<unsigned char>(c) < 0x7F)
                out += c;
        out += "\">>>";
    }
    return out;
}

} // namespace kx::standin
