#pragma once
// Starting the client with the desktop session: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/kestrix.desktop (~/.config/autostart when XDG_CONFIG_HOME is not
// set). Writing it and removing it concern that one file only.

#include <string>

namespace kx {

std::string AutostartEntryPath();

// Writes the entry so that the session starts `programPath` (through its launcher, see
// AutostartProgram). False when it cannot be written.
bool WriteAutostartEntry(const std::string& programPath);
// What the entry starts for `programPath`: an installed copy <prefix>/lib/kestrix/kestrix is
// started through the launcher <prefix>/bin/kestrix when that leads to the same program (a link
// to it), so the entry outlives a move of the program folder; otherwise `programPath` itself.
std::string AutostartProgram(const std::string& programPath);
// Removes the entry; true when it is gone afterwards.
bool RemoveAutostartEntry();

// The Exec value of a desktop entry that runs `programPath` without arguments: quoted, with
// the characters the desktop entry format reserves escaped.
std::string DesktopExecValue(const std::string& programPath);

} // namespace kx
