#pragma once
// A program folder of its own for a shell test: images, config (put.dat and a settings file
// pointing at the given service host, the notice about passwords in the file counted as
// shown), help pages and an empty dll folder, copied from the source tree's assets;
// XDG_CONFIG_HOME points into it so autostart entries stay inside.

#include "core/client_state.h"

#include <QTemporaryDir>

#include <string>

namespace kx::testsupport {

class ShellTestEnv {
public:
    // `serviceHost`: servicehost and balancehost of the settings file ("" leaves them out).
    explicit ShellTestEnv(const std::string& serviceHost = "");

    bool Valid() const { return m_dir.isValid(); }
    // Ends in '/'.
    std::string AppDir() const;
    std::string ConfigPath() const { return AppDir() + "config/config.ini"; }
    std::string XdgConfigHome() const { return AppDir() + "xdg"; }

    // Fills `state` as start-up does (LoadConfiguration with a fixed date format and machine
    // id), with loginPending set.
    void LoadState(TDe& state, const std::string& machineId = "02-00-00-00-00-01") const;

    // Adds or replaces a key of section "config".
    void SetConfig(const std::string& key, const std::string& value) const;
    std::string ReadConfig(const std::string& key) const;

private:
    QTemporaryDir m_dir;
};

// The lines of the stand-in service's access log that contain `needle`.
std::vector<std::string> AccessLogLines(const std::string& dataDir, const std::string& needle);

} // namespace kx::testsupport
