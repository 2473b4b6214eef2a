#pragma once
// Test helper: points the client at a running stand-in service and logs the demo user in.

#include "stand_in_service.h"

#include <string>

namespace kx::test {

// Resets the shared client and the workspace state of ClientState(), logs "demo" in against
// `service` (settings file in `configDir`) and answers an empty text, or what went wrong.
std::string LoginDemo(const testsupport::StandInService& service, const std::string& configDir);

// The service's access log so far.
std::string AccessLog(const testsupport::StandInService& service);

} // namespace kx::test
