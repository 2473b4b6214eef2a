#pragma once
// The scripts used before a session exists: the balance script, the login script (which also
// answers the balance command, since a client that failed to log in asks it again there) and the
// two sign-up scripts.
//
// Login statuses are single digits: "1" unknown user, "2" wrong password, "3" locked after
// repeated failures, "4" account suspended, "5" service busy. Sign-up answers "1" created,
// "2" name taken, "3" entries refused.

#include "script_reply.h"
#include "service_context.h"
#include "url_codec.h"

#include <string_view>

namespace kx::standin {

class LoginService {
public:
    explicit LoginService(ServiceContext& context)
        : m_context(context)
    {
    }

    // `command` is the outer-decoded value of the "http" parameter. The balance script
    // answers only the balance command; the login script also logs in.
    ScriptReply BalanceScript(std::string_view command);
    ScriptReply LoginScript(std::string_view command, WallTime now);

    struct SignUpForm {
        std::string_view name, password, mail, mobile;
    };
    // `partner`: the partner channel's script, which takes no mobile number.
    ScriptReply SignUp(const SignUpForm& form, bool partner, WallTime now);

private:
    ScriptReply Login(const ParsedCommand& command, WallTime now);

    ServiceContext& m_context;
};

} // namespace kx::standin
