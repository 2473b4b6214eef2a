#pragma once
// The session the code under test works on: the process-wide state and HTTP client, with a
// grid selection and a chosen day of its own, as the main window would hand it down.

#include "core/client_state.h"
#include "core/session.h"
#include "service/http_client.h"

namespace kx::test {

inline ClientSession& TestSession()
{
    static ClientSession session {ClientState(), Http(), {}, {}};
    return session;
}

} // namespace kx::test
