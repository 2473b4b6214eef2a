#pragma once
// Loading the process-wide state from the settings file and the program folder.

#include "core/client_state.h"
#include "platform/ini_file.h"

#include <functional>
#include <string>
#include <vector>

namespace kx {

inline constexpr char kConfigSection[] = "config";

// The settings file: appDir/config/config.ini when that folder can be written and the program
// is not an installed copy; otherwise $XDG_CONFIG_HOME/kestrix/config.ini (~/.config when it is
// not set). That folder is created readable by its owner only, and a missing settings file
// there starts as a copy of appDir/config/config.ini.template, mode 0600.
std::string ChooseConfigPath(const std::string& appDir);

// Whether the program folder is an installed copy (below /usr/ or /opt/), whose files stay as
// the package left them even when root runs the client.
bool IsInstalledProgramFolder(const std::string& appDir);

// The settings file of the state's configPath.
IniFile ConfigFile(const TDe& state);

// The balance script of the state's settings, with "http=" ready for a command:
// "http://BALANCEHOST:10011/balance.php?http=" ("https://" with servicescheme=https).
std::string BalanceScriptBase(const TDe& state);

// What LoadConfiguration takes from the machine; tests put their own.
struct MachineFacts {
    DateFormat dateFormat;
    std::function<std::string()> readMachineId;
    static MachineFacts System();
};

// Fills the state from its settings file (configPath) and program folder (appDir); every
// missing file or key takes its default. Runs once, before any window exists.
void LoadConfiguration(TDe& state, const MachineFacts& facts = MachineFacts::System());

// Adds to `found` every file below `folder` (at any depth) whose extension matches `extension`
// without regard to case (".*" matches any) and whose name contains "start" (case matters).
// A missing folder empties the list. Entries come in the order the file system lists them.
void FindStartPictures(
    const std::string& folder, const std::string& extension, std::vector<std::string>& found);

} // namespace kx
