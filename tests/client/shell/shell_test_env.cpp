/*
 * Builds a private program folder for each shell test inside a QTemporaryDir, copying the images
 * and app trees and two config files from KX_ASSETS_DIR and creating empty config, dll and xdg
 * folders. The constructor then seeds config.ini through SetConfig and points XDG_CONFIG_HOME at
 * the xdg folder. LoadState runs LoadConfiguration against that folder with fixed machine facts.
 * SetConfig and ReadConfig edit the "config" section through IniFile, reopening the file on every
 * call. AccessLogLines filters the service's access log by substring.
 */
#include "shell_test_env.h"

#include "core/configuration.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kx::testsupport {
namespace fs = std::filesystem;

ShellTestEnv::ShellTestEnv(const std::string& serviceHost)
{
    // If the temporary directory could not be made, nothing is copied or set; callers learn this
    // through Valid().
    if (!m_dir.isValid())
        return;
    const fs::path app = m_dir.path().toStdString();
    const fs::path assets = KX_ASSETS_DIR;
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(assets / "images", app / "images", options);
    fs::copy(assets / "app", app / "app", options);
    fs::create_directories(app / "config");
    fs::create_directories(app / "dll");
    fs::create_directories(app / "xdg");
    // copy_file without options throws when the target already exists; the folder is new, so only
    // the config folder just created receives these files.
    fs::copy_file(assets / "config" / "put.dat", app / "config" / "put.dat");
    fs::copy_file(assets / "config" / "法律声明.txt", app / "config" / "法律声明.txt");
    if (!serviceHost.empty()) {
        SetConfig("servicehost", serviceHost);
        SetConfig("balancehost", serviceHost);
        // The website key uses port 10009 of the same host, and the login window's link checks
        // compare against that address.
        SetConfig("website", "http://" + serviceHost + ":10009/");
    }
    // The user has been told once that passwords stay in this file (tests have no keyring);
    // the keyring tests clear it to see the notice.
    SetConfig("pwfilenotice", "1");
    ::setenv("XDG_CONFIG_HOME", XdgConfigHome().c_str(), 1);
}

std::string ShellTestEnv::AppDir() const { return m_dir.path().toStdString() + "/"; }

void ShellTestEnv::LoadState(TDe& state, const std::string& machineId) const
{
    state.appDir = AppDir();
    state.configPath = ConfigPath();
    MachineFacts facts;
    facts.dateFormat = DateFormat {"yyyy-MM-dd", "HH:mm:ss"};
    // The lambda captures machineId by value, so the id stays valid after LoadState returns and
    // LoadConfiguration may call it at any time.
    facts.readMachineId = [machineId] { return machineId; };
    LoadConfiguration(state, facts);
    // Set after loading, so every test starts with a login still owed, whatever the settings file
    // held.
    state.loginPending = true;
}

void ShellTestEnv::SetConfig(const std::string& key, const std::string& value) const
{
    IniFile(ConfigPath()).WriteString(kConfigSection, key, value);
}

std::string ShellTestEnv::ReadConfig(const std::string& key) const
{
    // An absent key reads as "<missing>", so a test can tell a key that is missing from one that
    // holds an empty value.
    return IniFile(ConfigPath()).ReadString(kConfigSection, key, "<missing>");
}

std::vector<std::string> AccessLogLines(const std::string& dataDir, const std::string& needle)
{
    std::vector<std::string> lines;
    // With no log file the stream starts failed, the loop never runs and the result is empty. An
    // empty needle matches every line, which gives the total request count.
    std::ifstream in(dataDir + "/access.log");
    std::string line;
    while (std::getline(in, line))
        if (line.find(needle) != std::string::npos)
            lines.push_back(line);
    return lines;
}

} // namespace kx::testsupport
