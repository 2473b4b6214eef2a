#pragma once
// Adding an entry to a server-side list (a to-do or done entry, a self-selected stock) through
// the note script: a form POST to the service host's port 10011, unlike every other command.
// The form carries the command as its field "http" and, so that the service knows whose list
// to add to, the user's command script address as its field "session".

#include "core/client_state.h"
#include "text/gb_text.h"

#include <string>
#include <string_view>

namespace kx {

class HttpClient;

inline constexpr std::string_view kNoteUserAgent = "ZODE Devuvo ver1.0 Build0402";
inline constexpr int kNotePort = 10011;

// "http://" (or "https://") + host + ":10011/info.php".
std::string NoteScriptUrl(std::string_view serviceHost);

// The command script address: the command base without its trailing "?http=".
GbString NoteSessionAddress(std::string_view commandBase);

// The editor's date at its hour and minute (now when they are out of range). Built from the
// numbers themselves: the desktop's date formats play no part.
DateTime NoteTime(DateTime date, int hour, int minute);

// The remark as it is sent: trimmed, every CR LF pair as "huiche".
GbString NoteRemark(std::string_view remark);

// The form body: "http=" + the form-encoded command, "&session=" + the form-encoded address.
std::string NoteFormBody(std::string_view command, std::string_view session);

struct NoteEntry {
    int type = 3; // ItemType: 3 to-do, 4 done, 5 self-selected stock
    DateTime time = 0;
    GbString title; // trimmed, not empty
    GbString remark; // as NoteRemark gives it
};

// Prepares the shared client as the note script expects (connection closed, the note
// User-Agent, no redirects followed, the form Content-Type; these stay for later requests)
// and posts the entry for the logged-in user, its time in the service's own form. The reply is not
// examined; request errors raise HttpError.
void PostNote(HttpClient& http, const TDe& state, const NoteEntry& entry);

// The loaded flag the entry's list clears once it was posted (to-do, done), or nullptr.
bool* NoteListFlag(TUser& user, int type);

} // namespace kx
