#pragma once
// The login as the login window runs it, without the window: the online check, the balance
// step, the login command and its status codes, storing the login reply, remembering the
// credentials, the type list and the lines of config/put.dat. The window supplies what the
// user typed and shows what the login reports through LoginObserver.

#include "core/client_state.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class HttpClient;

inline constexpr std::size_t kPasswordDisplayLength = 16;
inline constexpr char kPasswordPad = '~';

// A remembered password as the password field shows it: padded with "~" to 16 characters
// (GB2312 characters, not bytes) so that its length does not show. Empty stays empty.
GbString PadPassword(const GbString& password);
// The password a field stands for: its text before the first "~".
GbString StripPasswordPadding(std::string_view fieldText);

// The message boxes (UTF-8 texts) of a login status reply, i.e. a reply without "^". The
// first of these that the reply contains decides: "1", "2", "3", "5", "4"; none of them (an
// empty reply too) means "连接超时！".
std::vector<std::string> LoginStatusMessages(std::string_view reply);

inline constexpr char kConnectionTimedOut[] = "连接超时！";
inline constexpr char kNotConnected[] = "网络没有连接!";

struct LoginFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// True for an http:// or https:// address with a host and no white space or control
// characters: the only kind of command script address the client accepts from the service.
bool IsCommandScriptAddress(std::string_view address);

// Stores fields 1 to 14 of an escaped login reply in the state (uid, orgId, mobile, dates,
// counts, the command script as the new commandBase, ...) and sets infoValid. Throws
// ReplyFormatError or LoginFormatError when a field is missing or not what it must be; the
// state may then be partly filled.
void StoreLoginReply(TDe& state, std::string_view escapedReply);

// The highest record number a type list may use: the tables are sized by their numbers, and
// real lists number a few dozen entries.
inline constexpr int kMaxTypeNumber = 65535;

// Fills cpTable (section 0) and infoTypes (section 2) from an escaped type-list reply. Throws
// on a missing section or field, a field that is not a number, or a record number above
// kMaxTypeNumber.
void StoreTypeList(TDe& state, std::string_view escapedReply);

// putLines[i] := line i of the file (counted from 1); index 0 stays empty. Throws
// std::runtime_error when the file cannot be read.
void ReadPutLines(TDe& state, const std::string& path);

// What the login window shows while the login runs.
class LoginObserver {
public:
    virtual ~LoginObserver() = default;
    // A modal "提示" box with the information icon (UTF-8 text).
    virtual void ShowMessage(const std::string& text) = 0;
    // The reply carried the user's data: hide the login window, show the progress window.
    virtual void Accepted() = 0;
    // The progress window's percentage.
    virtual void Progress(int percent) = 0;
};

struct LoginInput {
    GbString userName; // as typed
    GbString passwordField; // the password field's text, padding included
    bool rememberPassword = false;
    bool startWithDesktop = false;
};

enum class LoginOutcome {
    Offline, // "网络没有连接!"
    NoServer, // the balance reply named no server; nothing shown
    Refused, // a status code, or the request failed
    Failed, // the reply was accepted, a later step failed: "连接超时！"
    Completed, // loginPending is now false
};

// Runs the whole login on the state and the shared client. Errors are turned into the
// messages the user sees; nothing raises.
LoginOutcome RunLogin(
    TDe& state, HttpClient& http, const LoginInput& input, LoginObserver& observer);

// After every login: stores "suixitong" and writes or removes the desktop autostart entry
// that starts `programPath`. Failures are ignored.
void ApplyStartWithDesktop(TDe& state, bool checked, const std::string& programPath);

} // namespace kx
