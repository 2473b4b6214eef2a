/*
 * Checks the text that each command:: builder makes, byte for byte. It also checks that values
 * typed by a user come back unchanged when the command is read the way the service reads it. That
 * reading means an optional %20 for spaces, one percent-decode, then ParseCommand. FormEncode,
 * PercentDecode and ParseCommand are also checked directly.
 */
#include "service/service_commands.h"
#include "text/url_codec.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// What the service gets from a command sent as the "http" parameter: the request address with
// spaces as %20 where the command says so, the parameter URL-decoded once, then parsed.
ParsedCommand AsServiceReadsIt(const ServiceCommand& cmd)
{
    // Only spaces are rewritten, and only when the command asks for it; every other byte is sent
    // as it stands.
    std::string sent = cmd.spacesAsPercent20 ? ReplaceAll(cmd.text, " ", "%20") : cmd.text;
    ParsedCommand parsed;
    // The true argument makes '+' decode to a space, as the URL codec test shows. A failed parse
    // marks the test failed but still returns the partial result.
    EXPECT_TRUE(ParseCommand(PercentDecode(sent, true), parsed)) << sent;
    return parsed;
}

} // namespace

TEST(ServiceCommandsTest, PlainValuesKeepTheirFormByteForByte)
{
    EXPECT_EQ(command::Balance().text, "shttp.balance?version=3");
    auto login = command::LoginIn("zhang san", "0", "abc123", "00-1A-2B-3C-4D-5E");
    // Parameters are joined by a literal "%26", so one decode turns it into the '&' that separates
    // them. The space in the name stays raw here and becomes %20 only when sent.
    EXPECT_EQ(login.text,
        "shttp.login_in?ua=zhang san%26cpid=0%26pw=abc123%26sn=00-1A-2B-3C-4D-5E"
        "%26ip=0%26version=3");
    EXPECT_TRUE(login.spacesAsPercent20);
    EXPECT_EQ(command::Search(7, "\xD6\xD0\xB9\xFA \xC6\xBD\xB0\xB2").text,
        "shttp.getinfo_search?uid=7%26word=\xD6\xD0\xB9\xFA \xC6\xBD\xB0\xB2");
    EXPECT_EQ(command::EditPassword(7, "new", "13800000000", "a@b.cn").text,
        "shttp.pw_edit??uid=7%26pw=new%26mobile=13800000000%26mail=a@b.cn");
    EXPECT_EQ(
        command::GetNotices(7, "2026-12-13").text, "shttp.getinfo_notice?uid=7%26day=2026-12-13");
    EXPECT_FALSE(command::GetNotices(7, "2026-12-13").spacesAsPercent20);
    // DeleteDone is written as flag=4.
    EXPECT_EQ(command::UpdateUserInfo(7, command::UserInfoFlag::DeleteDone, "1,2").text,
        "shttp.updateinfo_userinfo?uid=7%26flag=4%26infoid=1,2");
    EXPECT_EQ(command::AddCollect(7, 3, SelectionText(1, "5,6")).text,
        "shttp.addinfo_collect?uid=7%26cpid=3%26type=1%26infoid=5,6");
    // cpid=3 is fixed in the command whatever the caller passes.
    EXPECT_EQ(command::GetSmsNumber(7).text, "shttp.get_smsnum?uid=7%26cpid=3");
    EXPECT_EQ(
        command::DeleteCollects(7, "9").text, "shttp.updateinfo_collect?uid=7%26flag=5%26infoid=9");
}

TEST(ServiceCommandsTest, TypedValuesReachTheServiceExactly)
{
    // Characters that would cut the request or add parameters, and plain ones around them.
    const std::string typed[]
        = {"p&w=1", "a#b", "100%", "1+1", "x?y", "\"q\"", "\xD5\xC5 \xC8\xFD&"};
    for (const std::string& value : typed) {
        auto login = AsServiceReadsIt(command::LoginIn(value, "0", value, "sn"));
        EXPECT_EQ(login.name, "login_in");
        ASSERT_NE(login.Find("ua"), nullptr);
        EXPECT_EQ(*login.Find("ua"), value);
        EXPECT_EQ(*login.Find("pw"), value);
        EXPECT_EQ(*login.Find("version"), "3");
        // There are exactly six parameters (ua, cpid, pw, sn, ip and version), so no typed '&' or
        // '=' added or split one.
        EXPECT_EQ(login.params.size(), 6u);

        auto pw = AsServiceReadsIt(command::EditPassword(9, value, "138", value));
        EXPECT_EQ(pw.name, "pw_edit");
        EXPECT_EQ(*pw.Find("uid"), "9");
        EXPECT_EQ(*pw.Find("pw"), value);
        EXPECT_EQ(*pw.Find("mail"), value);

        auto search = AsServiceReadsIt(command::Search(9, value));
        EXPECT_EQ(*search.Find("word"), value);
    }
    // Line breaks typed into a login are dropped.
    EXPECT_EQ(*AsServiceReadsIt(command::LoginIn("a\r\nb", "0", "p", "")).Find("ua"), "ab");
}

TEST(ServiceCommandsTest, NoteCommandSurvivesFormEncoding)
{
    const std::string title = "\xB1\xEA\xCC\xE2 a&b=c";
    const std::string remark = "line1huicheline2 100%";
    GbString text = command::AddInfo(7, 3, "2026/12/13 9:05:00", title, remark);
    // Unlike the other commands, AddInfo joins its parameters with a plain '&', because the text
    // is form-encoded as a whole when it is sent.
    EXPECT_EQ(text.rfind("shttp.addinfo?uid=7&insert=1&type=3&htime=", 0), 0u);

    // FormEncode escapes '&' and '=', so the title's "a&b=c" stays inside one parameter after
    // decoding.
    const std::string body = "http=" + FormEncode(text);
    ParsedCommand parsed;
    // substr(5) removes the "http=" name before the value is decoded.
    ASSERT_TRUE(ParseCommand(PercentDecode(body.substr(5), true), parsed));
    EXPECT_EQ(parsed.name, "addinfo");
    EXPECT_EQ(*parsed.Find("title"), title);
    EXPECT_EQ(*parsed.Find("info"), remark);
    EXPECT_EQ(*parsed.Find("htime"), "2026/12/13 9:05:00");
    EXPECT_EQ(parsed.params.size(), 6u);
}

TEST(UrlCodecTest, FormEncodingAndDecoding)
{
    // Letters and digits are kept, a space becomes '+', and every other byte, '.' and '-'
    // included, becomes %XX in upper-case hex.
    EXPECT_EQ(FormEncode("aZ9 &=?.:-\xD6\xD0"), "aZ9+%26%3D%3F%2E%3A%2D%D6%D0");
    // Broken escapes such as "%zz" and a "%4" at the end are kept literally.
    EXPECT_EQ(PercentDecode("a+b%20c%zz%4", true), "a b c%zz%4");
    EXPECT_EQ(PercentDecode("a+b", false), "a+b");
    ParsedCommand p;
    // Without the "shttp." prefix the text is not a command.
    EXPECT_FALSE(ParseCommand("login_in?ua=x", p));
    // "flag" with no '=' gets an empty value, and "=x" still counts as a parameter, giving three
    // in all.
    ASSERT_TRUE(ParseCommand("shttp.getinfo_call?uid=5&flag&=x", p));
    EXPECT_EQ(p.name, "getinfo_call");
    ASSERT_EQ(p.params.size(), 3u);
    EXPECT_EQ(p.params[1].first, "flag");
    EXPECT_EQ(p.params[1].second, "");
}
