#pragma once
// Turns a request target into the form written to the access log: the value of every password
// key ("pw", "pwd", "passwd", "password" in any letter case) becomes "***" wherever it stands —
// a query parameter, inside the command carried by the "http" parameter or any other one, in
// the path, percent-encoded once or more — every session token is cut to its first eight
// characters, whatever form the target has (a command script's path in origin or absolute form,
// the note script's "session" parameter, a token standing anywhere else), and every byte that is
// not printable ASCII is written as %XX so that one request is always one log line.

#include <string>
#include <string_view>

namespace kx::standin {

std::string MaskTargetForLog(std::string_view target);

} // namespace kx::standin
