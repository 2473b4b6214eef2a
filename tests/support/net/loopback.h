#pragma once
// Small helpers for tests that talk to servers on loopback.

#include <chrono>
#include <string>

namespace kx::test {

// A TCP port on 127.0.0.1 that nothing listens on at the moment of the call: the kernel's pick
// for an ephemeral bind, released again. A connection to it is refused until someone binds it.
int UnusedLoopbackPort();

// True once a TCP connection to host:port succeeds, trying until `timeout` has passed.
bool WaitForListening(const std::string& host, int port, std::chrono::milliseconds timeout);

} // namespace kx::test
