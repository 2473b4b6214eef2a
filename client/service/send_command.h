#pragma once
// Sending a command to the service and the balance step that finds the login server.

#include "service/service_commands.h"
#include "text/gb_text.h"

namespace kx {

class HttpClient;

inline constexpr int kCommandReadTimeoutMs = 6000;
// A command's whole reply has to be in within the same time, whatever the read time-out: a
// server that trickles its reply byte by byte cannot hold a command for longer.
inline constexpr int kCommandTotalTimeoutMs = kCommandReadTimeoutMs;

struct SendOptions {
    // Set the shared client's read time-out to 6000 ms before the request; it stays set.
    bool setReadTimeout = false;
};

// Closes the shared connection, GETs commandBase + the command (spaces as "%20" where the
// command says so) within kCommandTotalTimeoutMs and answers the body exactly as received.
// Errors raise HttpError.
GbString SendCommand(HttpClient& http, const GbString& commandBase, const ServiceCommand& command,
    SendOptions options = {});

// The balance step: asks the current command base for the login server. A reply that, once
// trimmed, is a host and port of at least 15 characters becomes `serverAddress`, and
// `commandBase` becomes that server's login script; answers true. The reply may name its scheme
// ("https://HOST:PORT"); without one the service scheme is taken (service_tls.h), and
// "http://" while HTTPS is on raises HttpError (kind Insecure). Anything else changes nothing
// and answers false. Request errors raise HttpError.
bool BalanceStep(HttpClient& http, GbString& commandBase, GbString& serverAddress);

// True for "host:port" with a port of digits and a host of letters, digits, '.', '-', or an
// IPv6 address in brackets.
bool IsHostAndPort(std::string_view text);

} // namespace kx
