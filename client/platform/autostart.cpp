#include "platform/autostart.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace kx {

std::string AutostartEntryPath()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        return {};
    return base + "/autostart/kestrix.desktop";
}

std::string DesktopExecValue(const std::string& programPath)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash; the value as a whole then has
    // its backslashes doubled, and '%' is written as "%%" (field codes).
    std::string quoted = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else if (c == '\n' || c == '\r')
            continue;
        else
            value += c;
    }
    return value;
}

std::string AutostartProgram(const std::string& programPath)
{
    namespace fs = std::filesystem;
    const fs::path program(programPath);
    const fs::path launcher
        = program.parent_path().parent_path().parent_path() / "bin" / program.filename();
    std::error_code error;
    if (program.has_filename() && fs::equivalent(launcher, program, error))
        return launcher.lexically_normal().string();
    return programPath;
}

bool WriteAutostartEntry(const std::string& programPath)
{
    const std::string path = AutostartEntryPath();
    if (path.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=QuorvelVantelo2.0\n"
               "Comment=登录桌面时启动QuorvelVantelo\n"
               "Comment[zh_CN]=登录桌面时启动QuorvelVantelo\n"
               "Comment[en]=Start QuorvelVantelo with the desktop session\n"
               "Exec="
            << DesktopExecValue(AutostartProgram(programPath))
            << "\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n";
        if (!out.flush())
            return false;
    }
    ::chmod(temp.c_str(), 0644);
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool RemoveAutostartEntry()
{
    const std::string path = AutostartEntryPath();
    if (path.empty())
        return false;
    std::error_code error;
    std::filesystem::remove(path, error);
    return !std::filesystem::exists(path, error);
}

} // namespace kx
