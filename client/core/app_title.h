#pragma once
// The application's title, as the login window, the message boxes and the main window's
// caption show it.

namespace kx {

inline constexpr char kAppTitle[] = "QuorvelVantelo2.0";

} // namespace kx
