#include "workspace/note_post.h"

#include "service/date_text.h"
#include "service/http_client.h"
#include "service/service_commands.h"
#include "text/url_codec.h"

namespace kx {

std::string NoteScriptUrl(std::string_view serviceHost)
{
    return "http://" + std::string(serviceHost) + ":" + std::to_string(kNotePort) + "/info.php";
}

GbString NoteSessionAddress(std::string_view commandBase)
{
    constexpr std::string_view kQuery = "?http=";
    if (commandBase.ends_with(kQuery))
        commandBase.remove_suffix(kQuery.size());
    return GbString(commandBase);
}

DateTime NoteTime(const TDe& state, DateTime date, int hour, int minute)
{
    const std::string text = FormatDateTime(date, "yyyy-MM-dd") + " " + std::to_string(hour) + ":"
                             + std::to_string(minute) + ":00";
    return state.ReplyDate(text);
}

GbString NoteRemark(std::string_view remark)
{
    return ReplaceAll(TrimView(remark), "\r\n", "huiche");
}

std::string NoteFormBody(std::string_view command, std::string_view session)
{
    return "http=" + FormEncode(command) + "&session=" + FormEncode(session);
}

void PostNote(HttpClient& http, const TDe& state, const NoteEntry& entry)
{
    const GbString command =
        command::AddInfo(state.user.uid, entry.type, StandardDateTimeText(entry.time, state.dateFormat),
                         entry.title, entry.remark);
    http.Disconnect();
    http.SetUserAgent(kNoteUserAgent);
    http.SetMaxRedirects(0);
    http.SetContentType(HttpClient::kFormContentType);
    http.PostForm(NoteScriptUrl(state.settings.serviceHost),
                  NoteFormBody(command, NoteSessionAddress(state.commandBase)));
}

bool* NoteListFlag(TUser& user, int type)
{
    switch (type) {
    case 3: return &user.daibanLoaded;
    case 4: return &user.yibanLoaded;
    default: return nullptr;
    }
}

} // namespace kx
