#pragma once
// The wait cursor over every window of the program while a request is being waited for
// (service/request_wait.h): the windows still paint then, but take no input until the reply is
// in. The cursor appears a moment after the request began, so quick requests do not make it
// flicker, and goes when the last request is done.

#include <chrono>

namespace kx {

inline constexpr std::chrono::milliseconds kBusyCursorDelay {150};

// Installs the cursor for the run of the application object; call once it exists.
void ShowBusyCursorWhileRequestsWait();

} // namespace kx
