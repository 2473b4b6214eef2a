/*
 * Carries out the login: the balance step, the login command, parsing the reply into the user
 * record and command base, saving settings, fetching the type tables and reading the put lines.
 * Progress and messages go to the observer. Parsing errors (LoginFormatError, HttpError and other
 * exceptions) end in RunLogin's catches, where the accepted flag decides between Refused and
 * Failed.
 */
#include "shell/login_flow.h"

#include "core/configuration.h"
#include "core/saved_passwords.h"
#include "platform/autostart.h"
#include "platform/network_info.h"
#include "service/error_text.h"
#include "service/http_client.h"
#include "service/reply_text.h"
#include "service/scramble.h"
#include "service/send_command.h"
#include "service/service_tls.h"

#include <fstream>

namespace kx {
namespace {

// Indexes a split reply, throwing LoginFormatError instead of reading past its end.
const GbString& Field(const std::vector<GbString>& fields, std::size_t i)
{
    if (i >= fields.size())
        throw LoginFormatError("reply field " + std::to_string(i) + " is missing");
    return fields[i];
}

std::size_t CharCount(std::string_view text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += GbCharLength(text, i))
        ++n;
    return n;
}

int TableIndex(std::string_view field)
{
    // Only 0..kMaxTypeNumber is accepted, which caps how far Slot can grow a table.
    const int n = ReplyInt(field);
    if (n < 0)
        throw LoginFormatError("negative table number");
    if (n > kMaxTypeNumber)
        throw LoginFormatError("table number out of range");
    return n;
}

// A table is sized by its first record's number; a later number beyond it widens it rather
// than writing past its end.
template <typename T> T& Slot(std::vector<T>& table, int index)
{
    // A table sized 6 by a first record numbered 5 grows to 9 entries when record 8 arrives.
    if (static_cast<std::size_t>(index) >= table.size())
        table.resize(static_cast<std::size_t>(index) + 1);
    return table[static_cast<std::size_t>(index)];
}

} // namespace

GbString PadPassword(const GbString& password)
{
    GbString shown = password;
    if (shown.empty())
        return shown;
    // Counts characters, not bytes. A 3-character password gets kPasswordDisplayLength − 3 pads,
    // and one at that length or longer gets none.
    for (std::size_t n = CharCount(shown); n < kPasswordDisplayLength; ++n)
        shown += kPasswordPad;
    return shown;
}

GbString StripPasswordPadding(std::string_view fieldText)
{
    // Cuts at the first pad, so a padded field gives back the same password as an unpadded one.
    return GbString(fieldText.substr(0, fieldText.find(kPasswordPad)));
}

std::vector<std::string> LoginStatusMessages(std::string_view reply)
{
    auto has = [reply](char c) { return reply.find(c) != std::string_view::npos; };
    // Digits are checked in the order 1, 2, 3, 5, 4, and the first one found decides, so "35"
    // gives the attempts messages. A reply with none of them, including an empty reply, gives the
    // timed-out text.
    if (has('1'))
        return {"用户不存在！"};
    if (has('2'))
        return {"密码错误！"};
    if (has('3'))
        return {"密码尝试超过次数！", "发送指令5800可以获取新密码！"};
    if (has('5'))
        return {"系统忙，请稍候再试！"};
    if (has('4'))
        return {"账号暂停使用！"};
    return {kConnectionTimedOut};
}

bool IsCommandScriptAddress(std::string_view address)
{
    std::string_view rest;
    auto startsWith = [&](std::string_view prefix) {
        if (address.size() < prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = address[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i])
                return false;
        }
        rest = address.substr(prefix.size());
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://"))
        return false;
    // Any space, control character or DEL anywhere in the address rejects it.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 32 || c == 127)
            return false;
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    return !host.empty() && host.front() != ':';
}

void StoreLoginReply(TDe& state, std::string_view escapedReply)
{
    // Field 0 is never read; fields 1 to 14 fill the user record, the command base and loginExtra.
    const std::vector<GbString> f = SplitDelimited(escapedReply, kFieldSeparator);
    (void)Field(f, 14); // every field is there before anything is stored
    TUser& u = state.user;
    u.uid = ReplyInt(Field(f, 1));
    u.orgId = ReplyInt(Field(f, 2));
    u.mobile = Field(f, 3);
    u.createdAt = state.ReplyDate(UnescapeField(Field(f, 4)));
    u.loginCount = ReplyInt(Field(f, 5));
    u.lastLogin = state.ReplyDate(UnescapeField(Field(f, 6)));
    u.accountDate = state.ReplyDate(UnescapeField(Field(f, 7)));
    u.region = Field(f, 8);
    u.accountCode = Field(f, 9);
    u.accountMark = Field(f, 10);
    u.smsQuota = ReplyInt(Field(f, 11));
    GbString sms = Field(f, 12);
    // Only the first "huiche" is removed before the number is read.
    if (const std::size_t at = sms.find("huiche"); at != GbString::npos)
        sms.erase(at, 6);
    u.smsBalance = ReplyInt(UnescapeField(sms));
    const GbString script = UnescapeField(Field(f, 13));
    if (!IsCommandScriptAddress(script))
        throw LoginFormatError("the command script is no web address");
    RequireServiceScheme(script); // a plain script is refused while HTTPS is on
    state.commandBase = script + "?http=";
    state.loginExtra = UnescapeField(Field(f, 14));
    u.infoValid = true;
}

void StoreTypeList(TDe& state, std::string_view escapedReply)
{
    // Only sections 0 and 2 are read, but at least three must be present.
    const std::vector<GbString> sections = SplitDelimited(escapedReply, kSectionSeparator);
    if (sections.size() < 3)
        throw LoginFormatError("type list sections missing");

    // Each table is cleared first, so an empty section leaves it empty.
    state.cpTable.clear();
    bool first = true;
    for (const GbString& record : SplitDelimited(sections[0], kRecordSeparator)) {
        const std::vector<GbString> f = SplitDelimited(record, kFieldSeparator);
        const int n = TableIndex(Field(f, 0));
        if (first)
            state.cpTable.assign(static_cast<std::size_t>(n) + 1, TCp {});
        first = false;
        Slot(state.cpTable, n).text = Field(f, 1);
    }

    state.infoTypes.clear();
    first = true;
    for (const GbString& record : SplitDelimited(sections[2], kRecordSeparator)) {
        const std::vector<GbString> f = SplitDelimited(record, kFieldSeparator);
        const int n = TableIndex(Field(f, 0));
        if (first)
            state.infoTypes.assign(static_cast<std::size_t>(n) + 1, TInfoType {});
        first = false;
        TInfoType entry {Field(f, 1), ReplyInt(Field(f, 2)), Field(f, 3)};
        Slot(state.infoTypes, n) = std::move(entry);
    }
}

void ReadPutLines(TDe& state, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // Index 0 holds an empty entry, so line k of the file lands at index k.
    state.putLines.assign(1, TPut {});
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        state.putLines.push_back(TPut {line});
    }
}

LoginOutcome RunLogin(
    TDe& state, HttpClient& http, const LoginInput& input, LoginObserver& observer)
{
    // The Offline outcome returns before any request is made.
    if (!IsOnline()) {
        observer.ShowMessage(kNotConnected);
        return LoginOutcome::Offline;
    }
    bool accepted = false;
    try {
        // A failed balance without an error returns NoServer. An HttpError from the balance step,
        // such as a refused plain address, reaches the outer catch and gives Refused.
        if (!BalanceStep(http, state.commandBase, state.serverAddress))
            return LoginOutcome::NoServer;

        const GbString password = StripPasswordPadding(input.passwordField);
        GbString reply;
        try {
            reply = SendCommand(http, state.commandBase,
                command::LoginIn(input.userName, state.cpid, password, state.machineId));
        } catch (const HttpError& e) {
            // TLS failures go on to the outer catch for their own message. Any other failure
            // empties the reply, which then shows the timed-out text as a refusal.
            if (IsTlsFailure(e.Kind()))
                throw;
            reply.clear();
        } catch (const std::exception&) {
            reply.clear();
        }
        // A reply without a field separator carries only a status code.
        if (reply.find(kFieldSeparator) == GbString::npos) {
            for (const std::string& message : LoginStatusMessages(reply))
                observer.ShowMessage(message);
            return LoginOutcome::Refused;
        }

        // From here on, an error gives Failed rather than Refused, and loggedIn stays set.
        state.loggedIn = true;
        accepted = true;
        const GbString escaped = EscapeReply(reply);
        observer.Accepted();
        observer.Progress(10);

        StoreLoginReply(state, escaped);
        state.user.userName = input.userName;
        state.user.password = password;
        observer.Progress(20);

        IniFile ini = ConfigFile(state);
        // The user name is stored scrambled, and the image index is stored one higher than the
        // value held in state.
        ini.WriteString(kConfigSection, "ua", ScrambleText(state.user.userName));
        ini.WriteBool(kConfigSection, "pwrem", input.rememberPassword);
        ini.WriteBool(kConfigSection, "autostar", input.startWithDesktop);
        ini.WriteInteger(kConfigSection, "imageindex", state.imageIndex + 1);
        const KeptIn kept = SavePassword(
            state, SavedPassword::Login, input.rememberPassword ? state.user.password : GbString());
        if (kept == KeptIn::SettingsFile && TakeSettingsFileNotice(state))
            observer.ShowMessage(kPasswordInSettingsFile);

        const ServiceCommand types
            = command::GetType(state.user.uid, state.cpid, password, state.machineId);
        observer.Progress(30);
        const GbString typeReply = EscapeReply(SendCommand(http, state.commandBase, types));
        observer.Progress(50);
        StoreTypeList(state, typeReply);
        // A missing put.dat throws runtime_error, which the last catch turns into Failed.
        ReadPutLines(state, state.appDir + "config/put.dat");
        observer.Progress(60);
        observer.Progress(70);

        state.loginPending = false;
        return LoginOutcome::Completed;
    } catch (const HttpError& e) {
        observer.ShowMessage(IsTlsFailure(e.Kind()) ? NetworkFailureText(e.Kind()).toStdString()
                                                    : std::string(kConnectionTimedOut));
        return accepted ? LoginOutcome::Failed : LoginOutcome::Refused;
    } catch (const std::exception&) {
        observer.ShowMessage(kConnectionTimedOut);
        return accepted ? LoginOutcome::Failed : LoginOutcome::Refused;
    }
}

void ApplyStartWithDesktop(TDe& state, bool checked, const std::string& programPath)
{
    state.switches.suixitong = checked;
    // The switch, the settings file and the autostart entry are updated in that order.
    ConfigFile(state).WriteBool(kConfigSection, "suixitong", checked);
    if (checked)
        WriteAutostartEntry(programPath);
    else
        RemoveAutostartEntry();
}

} // namespace kx
