#pragma once
// The per-session command script and the note script. A command runs only when its session token
// is live and the command's uid is the session's own user; otherwise the script answers 403 and
// nothing happens. Malformed commands, unknown commands and bad values answer 400.
//
// Replies to commands whose reply the client does not read: "1" when the change was made,
// "0" when nothing was changed (no matching entry, a refused value, a full list).

#include "script_reply.h"
#include "service_context.h"
#include "url_codec.h"

#include <string_view>

namespace kx::standin {

class CommandService {
public:
    explicit CommandService(ServiceContext& context)
        : m_context(context)
    {
    }

    // `command` is the outer-decoded value of the "http" parameter.
    ScriptReply Run(std::string_view token, std::string_view command, WallTime now);
    // The note form: its "http" field (the addinfo command) and its "session" field (the
    // user's command script address, or the bare token).
    ScriptReply Note(std::string_view command, std::string_view session, WallTime now);

private:
    ScriptReply Dispatch(
        std::int64_t uid, std::string_view token, const ParsedCommand& c, WallTime now);
    ScriptReply Search(const ParsedCommand& c, WallTime now);
    ScriptReply AddCollect(std::int64_t uid, const ParsedCommand& c, WallTime now);
    ScriptReply UpdateCollect(std::int64_t uid, const ParsedCommand& c);
    ScriptReply UpdateUserInfo(std::int64_t uid, const ParsedCommand& c);
    ScriptReply AddNotice(std::int64_t uid, const ParsedCommand& c, WallTime now);
    ScriptReply CallDue(std::int64_t uid, WallTime now);
    ScriptReply EditProfile(std::int64_t uid, std::string_view token, const ParsedCommand& c);
    ScriptReply AddNote(std::int64_t uid, const ParsedCommand& c, WallTime now);

    ServiceContext& m_context;
};

} // namespace kx::standin
