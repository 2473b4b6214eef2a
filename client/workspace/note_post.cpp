#include "workspace/note_post.h"

#include "service/date_time.h"
#include "service/http_client.h"
#include "service/service_commands.h"
#include "service/service_tls.h"
#include "text/url_codec.h"

namespace kx {

std::string NoteScriptUrl(std::string_view serviceHost)
{
    return ServiceScheme() + std::string(serviceHost) + ":" + std::to_string(kNotePort)
        + "/info.php";
}

GbString NoteSessionAddress(std::string_view commandBase)
{
    constexpr std::string_view kQuery = "?http=";
    if (commandBase.ends_with(kQuery))
        commandBase.remove_suffix(kQuery.size());
    return GbString(commandBase);
}

DateTime NoteTime(DateTime date, int hour, int minute)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return NowDateTime();
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return EncodeDateTime(year, month, day, hour, minute);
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
    const GbString command = command::AddInfo(
        state.user.uid, entry.type, ServiceDateTimeText(entry.time), entry.title, entry.remark);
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
    case 3:
        return &user.daibanLoaded;
    case 4:
        return &user.yibanLoaded;
    default:
        return nullptr;
    }
}

} // namespace kx
