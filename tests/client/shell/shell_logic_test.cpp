// The login's pure steps, the account dialogs' checks, the autostart entry, the desktop proxy
// text and the SMS assistant library call, without a window or a service.

#include "account/account_checks.h"
#include "core/client_state.h"
#include "core/sendora_library.h"
#include "core/tuser_block.h"
#include "platform/autostart.h"
#include "platform/system_proxy.h"
#include "service/http_client.h"
#include "service/reply_text.h"
#include "shell/login_flow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace kx {
namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& name)
{
    fs::path dir
        = fs::temp_directory_path() / ("kx_shell_logic_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(PasswordPadding, RememberedPasswordsShowSixteenCharactersAndStripBack)
{
    struct Case {
        std::string stored, shown;
    } cases[] = {
        {"abc", "abc~~~~~~~~~~~~~"},
        {"", ""},
        {"0123456789abcdef", "0123456789abcdef"},
        {"0123456789abcdefXYZ", "0123456789abcdefXYZ"},
        // Two GB2312 characters count as two, not four.
        {Utf8ToGb("密码"), Utf8ToGb("密码") + std::string(14, '~')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadPassword(c.stored), c.shown) << c.stored;
        EXPECT_EQ(StripPasswordPadding(c.shown), c.stored) << c.shown;
    }
    EXPECT_EQ(StripPasswordPadding("ab~cd"), "ab"); // a typed "~" cuts the password
}

TEST(LoginStatus, FirstMatchingDigitDecidesTheMessages)
{
    using V = std::vector<std::string>;
    const std::map<std::string, V> cases = {
        {"1", V {"用户不存在！"}},
        {"21", V {"用户不存在！"}},
        {"2", V {"密码错误！"}},
        {"3", V {"密码尝试超过次数！", "发送指令5800可以获取新密码！"}},
        {"5", V {"系统忙，请稍候再试！"}},
        {"45", V {"系统忙，请稍候再试！"}},
        {"4", V {"账号暂停使用！"}},
        {"", V {"连接超时！"}},
        {"0", V {"连接超时！"}},
        {"<html>error</html>", V {"连接超时！"}},
    };
    for (const auto& [reply, messages] : cases)
        EXPECT_EQ(LoginStatusMessages(reply), messages) << "reply: " << reply;
}

TEST(CommandScriptAddress, OnlyWebAddressesWithAHost)
{
    const std::map<std::string, bool> cases = {
        {"http://127.0.0.9:10012/s/abc/cmd.php", true},
        {"HTTPS://service.example/cmd.php", true},
        {"ftp://127.0.0.9/cmd.php", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"http:///cmd.php", false},
        {"/s/abc/cmd.php", false},
        {"http://host/a b", false},
    };
    for (const auto& [address, ok] : cases)
        EXPECT_EQ(IsCommandScriptAddress(address), ok) << address;
}

struct LoginReplyFixture : ::testing::Test {
    TDe state;
    void SetUp() override
    {
        state.dateFormat = DateFormat {"yyyy-MM-dd", "HH:mm:ss"};
        state.commandBase = "http://127.0.0.9:10012/login.php?http=";
    }
    static std::string Reply(const std::vector<std::string>& fields)
    {
        std::string r;
        for (std::size_t i = 0; i < fields.size(); ++i)
            r += (i ? "^" : "") + fields[i];
        return r;
    }
    static std::vector<std::string> Fields()
    {
        return {"0", "10001", "3", "13800000000", "2010-05-06 12:30:00", "42", "2011-06-01",
            "2012-01-01 08:00:00", Utf8ToGb("北京"), "A001", "VIP", "100", "\r\n37",
            "http://127.0.0.9:10012/s/abc/cmd.php", "extra text"};
    }
};

TEST_F(LoginReplyFixture, StoresEveryFieldAndTheCommandScript)
{
    StoreLoginReply(state, EscapeReply(Reply(Fields())));
    const TUser& u = state.user;
    EXPECT_EQ(u.uid, 10001);
    EXPECT_EQ(u.orgId, 3);
    EXPECT_EQ(u.mobile, "13800000000");
    EXPECT_DOUBLE_EQ(u.createdAt, EncodeDateTime(2010, 5, 6, 12, 30, 0));
    EXPECT_EQ(u.loginCount, 42);
    EXPECT_DOUBLE_EQ(u.lastLogin, EncodeDateTime(2011, 6, 1));
    EXPECT_DOUBLE_EQ(u.accountDate, EncodeDateTime(2012, 1, 1, 8, 0, 0));
    EXPECT_EQ(u.region, Utf8ToGb("北京"));
    EXPECT_EQ(u.accountCode, "A001");
    EXPECT_EQ(u.accountMark, "VIP");
    EXPECT_EQ(u.smsQuota, 100);
    EXPECT_EQ(u.smsBalance, 37); // the line break before the number is dropped
    EXPECT_TRUE(u.infoValid);
    EXPECT_EQ(state.commandBase, "http://127.0.0.9:10012/s/abc/cmd.php?http=");
    EXPECT_EQ(state.loginExtra, "extra text");
}

TEST_F(LoginReplyFixture, MalformedRepliesRaiseAndKeepTheCommandBase)
{
    const std::string before = state.commandBase;
    std::vector<std::vector<std::string>> replies;
    auto f = Fields();
    replies.push_back({f.begin(), f.begin() + 14}); // one field short
    f = Fields();
    f[1] = "abc";
    replies.push_back(f);
    f = Fields();
    f[13] = "file:///etc/passwd";
    replies.push_back(f);
    f = Fields();
    f[13] = "javascript:alert(1)";
    replies.push_back(f);
    for (const auto& r : replies) {
        TDe fresh;
        fresh.commandBase = before;
        EXPECT_ANY_THROW(StoreLoginReply(fresh, EscapeReply(Reply(r)))) << Reply(r);
        EXPECT_EQ(fresh.commandBase, before);
    }
}

TEST(TypeList, TablesAreSizedByTheirFirstRecord)
{
    TDe state;
    const std::string reply = Utf8ToGb("7^合作渠道|3^短信渠道|0^默认渠道@0@"
                                       "9^前瞻信息^9^qzxx|1^参考资讯^1^ckzx|0^投资日历^0^tzrl");
    StoreTypeList(state, EscapeReply(reply));
    ASSERT_EQ(state.cpTable.size(), 8u);
    EXPECT_EQ(state.cpTable[7].text, Utf8ToGb("合作渠道"));
    EXPECT_EQ(state.cpTable[3].text, Utf8ToGb("短信渠道"));
    EXPECT_TRUE(state.cpTable[5].text.empty());
    ASSERT_EQ(state.infoTypes.size(), 10u);
    EXPECT_EQ(state.infoTypes[9].name, Utf8ToGb("前瞻信息"));
    EXPECT_EQ(state.infoTypes[1].value, 1);
    EXPECT_EQ(state.infoTypes[0].text, "tzrl");

    // A later number beyond the first widens the table instead of writing past it.
    StoreTypeList(state, "1^a|4^b@0@0^x^0^y");
    ASSERT_EQ(state.cpTable.size(), 5u);
    EXPECT_EQ(state.cpTable[4].text, "b");

    // Record numbers beyond any real list fail the reply instead of sizing a table after them.
    StoreTypeList(state, "65535^a@0@65535^x^0^y");
    EXPECT_EQ(state.cpTable.size(), 65536u);
    EXPECT_EQ(state.infoTypes.size(), 65536u);
    for (const char* bad : {"1^a@0", "x^a@0@0^x^0^y", "1^a@0@0^x^zz^y", "1^a@0@0^x",
             "-1^a@0@0^x^0^y", "1000000^a@0@0^x^0^y", "0^a@0@1000000^x^0^y",
             "0^a|1000000^b@0@0^x^0^y", "2147483647^a@0@0^x^0^y"}) {
        TDe fresh;
        EXPECT_ANY_THROW(StoreTypeList(fresh, bad)) << bad;
    }
}

TEST(PutFile, LinesFromIndexOneAndMissingFileRaises)
{
    const fs::path dir = TempDir("put");
    {
        std::ofstream out(dir / "put.dat", std::ios::binary);
        out << "first\r\nsecond\r\n\r\nfourth";
    }
    TDe state;
    ReadPutLines(state, (dir / "put.dat").string());
    ASSERT_EQ(state.putLines.size(), 5u);
    EXPECT_EQ(state.putLines[0].text, "");
    EXPECT_EQ(state.putLines[1].text, "first");
    EXPECT_EQ(state.putLines[2].text, "second");
    EXPECT_EQ(state.putLines[3].text, "");
    EXPECT_EQ(state.putLines[4].text, "fourth");
    EXPECT_THROW(ReadPutLines(state, (dir / "missing.dat").string()), std::runtime_error);
    fs::remove_all(dir);
}

TEST(MailAddress, SignUpCheck)
{
    const std::map<std::string, bool> cases = {
        {"a@b.cc", true},
        {"user.name@mail.example.com", true},
        {"@b.cc", false},
        {"a@", false},
        {"a@b@c.cc", false},
        {"a@bc", false},
        {"a@.cc", false},
        {"a@bc.", false},
        {"a@b.", false},
        {"abc", false},
        {"", false},
    };
    for (const auto& [address, ok] : cases)
        EXPECT_EQ(IsValidMailAddress(address), ok) << address;
}

TEST(ProxyListText, HttpEntryServerAndPort)
{
    struct Case {
        std::string text, server;
        int port;
    } cases[] = {
        {"proxy.example:8080", "proxy.example", 8080},
        {"ftp=f.example:21;http=web.proxy.example:3128;https=s.example:443", "web.proxy.example",
            3128},
        {"http=web.proxy.example:3128", "web.proxy.example", 3128},
        {"ftp=a.example:21;https=b.example:443", "ftp=a.example", 0},
        {"host.example", "", 0},
        {"host.example:abc", "host.example", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const ProxyAddress a = ReadHttpProxyFromList(c.text);
        EXPECT_EQ(a.port, c.port) << c.text;
        if (c.port != 0) {
            EXPECT_EQ(a.server, c.server) << c.text;
        }
    }
}

TEST(ProxyListText, FromTheEnvironmentValue)
{
    const std::map<std::string, std::string> cases = {
        {"http://proxy.example:3128/", "proxy.example:3128"},
        {"http://user:secret@proxy.example:8080", "proxy.example:8080"},
        {"proxy.example:3128", "proxy.example:3128"},
        {"http://proxy.example", "proxy.example:80"},
        {"https://proxy.example/", "proxy.example:443"},
        {"http://[::1]:3128", "[::1]:3128"},
        {"", ""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ProxyListFromEnvironmentValue(value), text) << value;

    SetSystemProxyOverride(std::string("http=a.example:1"));
    EXPECT_EQ(SystemProxyListText(), "http=a.example:1");
    SetSystemProxyOverride(std::nullopt);
}

TEST(Autostart, EntryIsWrittenQuotedAndRemoved)
{
    const std::map<std::string, std::string> exec = {
        {"/opt/kestrix/kestrix", "\"/opt/kestrix/kestrix\""},
        {"/home/a b/kestrix", "\"/home/a b/kestrix\""},
        {"/x/$HOME/`id`/k", "\"/x/\\\\$HOME/\\\\`id\\\\`/k\""},
        {"/x/100%/k", "\"/x/100%%/k\""},
        {"/x/\"q\"/k", "\"/x/\\\\\"q\\\\\"/k\""},
    };
    for (const auto& [path, value] : exec)
        EXPECT_EQ(DesktopExecValue(path), value) << path;

    const fs::path dir = TempDir("autostart");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(AutostartEntryPath(), (dir / "autostart" / "kestrix.desktop").string());
    ASSERT_TRUE(WriteAutostartEntry("/opt/kestrix/kestrix"));
    std::ifstream in(AutostartEntryPath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.str().find("\nExec=\"/opt/kestrix/kestrix\"\n"), std::string::npos);
    EXPECT_NE(text.str().find("\nType=Application\n"), std::string::npos);
    // the desktop shows the comment in Chinese whatever its language
    EXPECT_NE(text.str().find("\nComment=登录桌面时启动QuorvelVantelo\n"), std::string::npos);
    EXPECT_NE(
        text.str().find("\nComment[zh_CN]=登录桌面时启动QuorvelVantelo\n"), std::string::npos);
    EXPECT_TRUE(RemoveAutostartEntry());
    EXPECT_FALSE(fs::exists(AutostartEntryPath()));
    EXPECT_TRUE(RemoveAutostartEntry()); // nothing there is fine
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
}

TEST(Autostart, InstalledCopyStartsThroughItsLauncher)
{
    // <prefix>/lib/kestrix/kestrix with <prefix>/bin/kestrix beside it in different forms.
    enum class Launcher { Link, RelativeLink, None, OtherFile, LinkElsewhere };
    const std::pair<Launcher, bool> cases[] = {
        {Launcher::Link, true},
        {Launcher::RelativeLink, true},
        {Launcher::None, false},
        {Launcher::OtherFile, false},
        {Launcher::LinkElsewhere, false},
    };
    const fs::path prefix = TempDir("launcher");
    const fs::path program = prefix / "lib" / "kestrix" / "kestrix";
    const fs::path launcher = prefix / "bin" / "kestrix";
    fs::create_directories(program.parent_path());
    fs::create_directories(launcher.parent_path());
    std::ofstream(program) << "program";
    std::ofstream(prefix / "other") << "other";
    for (const auto& [kind, viaLauncher] : cases) {
        fs::remove(launcher);
        switch (kind) {
        case Launcher::Link:
            fs::create_symlink(program, launcher);
            break;
        case Launcher::RelativeLink:
            fs::create_symlink("../lib/kestrix/kestrix", launcher);
            break;
        case Launcher::None:
            break;
        case Launcher::OtherFile:
            std::ofstream(launcher) << "program";
            break;
        case Launcher::LinkElsewhere:
            fs::create_symlink(prefix / "other", launcher);
            break;
        }
        EXPECT_EQ(
            AutostartProgram(program.string()), viaLauncher ? launcher.string() : program.string())
            << static_cast<int>(kind);
    }
    // A program folder elsewhere, as in the build tree, keeps its own path.
    EXPECT_EQ(AutostartProgram("/nowhere/build/bin/kestrix"), "/nowhere/build/bin/kestrix");

    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", (prefix / "xdg").c_str(), 1);
    fs::remove(launcher);
    fs::create_symlink("../lib/kestrix/kestrix", launcher);
    ASSERT_TRUE(WriteAutostartEntry(program.string()));
    std::ifstream in(AutostartEntryPath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(
        text.str().find("\nExec=" + DesktopExecValue(launcher.string()) + "\n"), std::string::npos)
        << text.str();
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(prefix);
}

std::map<std::string, std::string> ReadRecord(const fs::path& file)
{
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (const std::size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

std::string Hex(const unsigned char* bytes, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

TEST(SendoraLibrary, HandsOverTheArgumentsAndEveryByteOfTheUserRecord)
{
    SendoraLibrary missing;
    EXPECT_FALSE(missing.Load("/nonexistent/dll/libSendora.so"));
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(missing.Error().empty());

    SendoraLibrary library;
    ASSERT_TRUE(library.Load(KX_TEST_SENDORA)) << library.Error();

    TDe state;
    state.commandBase = "http://127.0.0.9:10012/s/abc/cmd.php?http=";
    TUser& u = state.user;
    u.uid = 10001;
    u.userName = "demo";
    u.password = "demo123";
    u.orgId = 3;
    u.mobile = "13800000000";
    u.createdAt = EncodeDateTime(2010, 5, 6, 12, 30, 0);
    u.infoValid = true;
    u.loginCount = 42;
    u.lastLogin = EncodeDateTime(2011, 6, 1);
    u.accountDate = EncodeDateTime(2012, 1, 1);
    u.region = Utf8ToGb("北京");
    u.smsQuota = 100;
    u.smsBalance = 37;
    u.collectList
        = {TCollect {5, 1, "i", Utf8ToGb("标题"), 0, false}, TCollect {6, 0, "", "t", 0, true}};
    u.favouritesLoaded = true;
    u.collectCount = 2;

    const fs::path dir = TempDir("sendora");
    const fs::path record = dir / "record.txt";
    ::setenv("KX_SENDORA_RECORD", record.c_str(), 1);
    HttpClient http;
    ASSERT_TRUE(library.Run(0x12345678u, state, http));
    ::unsetenv("KX_SENDORA_RECORD");
    auto r = ReadRecord(record);

    EXPECT_EQ(r["window"], std::to_string(0x12345678u));
    EXPECT_EQ(r["commandBase"], state.commandBase);
    EXPECT_EQ(r["uid"], "10001");
    std::ostringstream address;
    address << static_cast<void*>(&http);
    EXPECT_EQ(r["http"], address.str());

    // Every byte that is not a reference is the record as TUserBlock lays it out; the
    // references are checked by following them.
    const TUserBlock expected(u);
    ASSERT_TRUE(expected.Valid());
    std::string bytes = r["block"];
    std::string want = Hex(expected.Data(), TUserBlock::kSize);
    ASSERT_EQ(bytes.size(), 254u);
    for (int offset : {4, 8, 16, 49, 53, 57, 69, 73, 77, 81, 85, 114, 118, 122}) {
        bytes.replace(static_cast<std::size_t>(offset) * 2, 8, "rrrrrrrr");
        want.replace(static_cast<std::size_t>(offset) * 2, 8, "rrrrrrrr");
    }
    EXPECT_EQ(bytes, want);

    EXPECT_EQ(r["userName"], "demo");
    EXPECT_EQ(r["userName.length"], "4");
    EXPECT_EQ(r["userName.refs"], "-1");
    EXPECT_EQ(r["userName.terminated"], "1");
    EXPECT_EQ(r["password"], "demo123");
    EXPECT_EQ(r["mobile"], "13800000000");
    EXPECT_EQ(r["region"], Utf8ToGb("北京"));
    EXPECT_EQ(r["region.length"], "4");
    EXPECT_EQ(r["accountCode"], "null");
    EXPECT_EQ(r["spareText"], "null");
    EXPECT_EQ(r["collectList.count"], "2");
    EXPECT_EQ(r["collect0.title"], Utf8ToGb("标题"));
    EXPECT_EQ(r["stockList.count"], "0");
    EXPECT_EQ(r["connectParts.count"], "0");
    fs::remove_all(dir);
}

} // namespace
} // namespace kx
