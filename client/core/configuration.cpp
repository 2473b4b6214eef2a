/*
 * Picks where the settings file lives and fills the process-wide state from it. ChooseConfigPath
 * either uses the program folder's config/ or a private per-user folder, seeding a missing file
 * there once from the template. LoadConfiguration resets the state, reads each key with its
 * default, and then derives the values that depend on others, in order. It also lists the start
 * pictures by walking the images folder recursively.
 */
#include "core/configuration.h"

#include "core/saved_passwords.h"
#include "platform/network_info.h"
#include "platform/system_formats.h"
#include "service/scramble.h"
#include "service/service_tls.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {
namespace {

// ASCII-only upper-casing. Bytes outside a..z, including multibyte text, stay as they are, so only
// Latin extensions compare without regard to case.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// `folder` must end in '/' because paths are built as folder + name, and subfolders are passed on
// with a '/' added.
void Scan(
    const std::string& folder, const std::string& wantedUpper, std::vector<std::string>& found)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + name;
        struct stat st { };
        if (stat(path.c_str(), &st) != 0)
            continue;
        // stat follows symbolic links, so a link to a folder is descended into like the folder
        // itself.
        if (S_ISDIR(st.st_mode)) {
            Scan(path + "/", wantedUpper, found);
            continue;
        }
        // The extension is taken from the last dot. "news.start.JPG" gives ".JPG", which matches
        // Upper(".jpg"). A name without a dot has an empty extension and matches only ".*".
        const std::size_t dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
        if ((wantedUpper == ".*" || Upper(ext) == wantedUpper)
            && name.find("start") != std::string::npos)
            found.push_back(path);
    }
    closedir(dir);
}

// A new settings file starts as a copy of the template (login and proxy settings land in it
// later, so it is made readable by its owner only); an existing one is never touched.
void CopyTemplateOnce(const std::string& templatePath, const std::string& path)
{
    // A missing template means nothing is created, and the next start tries again.
    const int in = ::open(templatePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    // O_EXCL makes the open fail when the file already exists, which is what leaves an existing
    // settings file alone. A new one gets mode 0600.
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out >= 0) {
        char buffer[4096];
        bool ok = true;
        ssize_t n = 0;
        // The copy stops at end of file (read returns 0), at a read error (-1), or at the first
        // short or failed write.
        while (ok && (n = ::read(in, buffer, sizeof buffer)) > 0)
            ok = ::write(out, buffer, static_cast<std::size_t>(n)) == n;
        if (::close(out) != 0 || !ok || n < 0)
            ::unlink(path.c_str()); // the next start tries again rather than keep half a file
    }
    ::close(in);
}

} // namespace

bool IsInstalledProgramFolder(const std::string& appDir)
{
    // A plain prefix test. appDir ends in '/', so an installed folder such as "/usr/lib/x/"
    // matches.
    return appDir.starts_with("/usr/") || appDir.starts_with("/opt/");
}

std::string ChooseConfigPath(const std::string& appDir)
{
    const std::string local = appDir + "config/";
    // access checks with the real user and group ids. The local folder is used only when it can be
    // written and is not an installed copy.
    if (!IsInstalledProgramFolder(appDir) && access(local.c_str(), W_OK) == 0)
        return local + "config.ini";
    std::string base;
    // An empty XDG_CONFIG_HOME counts as unset. With neither variable set, the local path is
    // returned even when it cannot be written.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        return local + "config.ini";
    std::error_code ignored;
    // Errors are ignored here and in mkdir. chmod forces 0700 even on a folder that already
    // existed with a wider mode.
    std::filesystem::create_directories(base, ignored);
    const std::string folder = base + "/kestrix";
    ::mkdir(folder.c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    const std::string path = folder + "/config.ini";
    CopyTemplateOnce(local + "config.ini.template", path);
    return path;
}

IniFile ConfigFile(const TDe& state) { return IniFile(state.configPath); }

std::string BalanceScriptBase(const TDe& state)
{
    return std::string(state.settings.tls.https ? "https://" : "http://")
        + state.settings.balanceHost + ":10011/balance.php?http=";
}

MachineFacts MachineFacts::System() { return MachineFacts {SystemDateFormat(), ReadMachineId}; }

void LoadConfiguration(TDe& state, const MachineFacts& facts)
{
    const IniFile ini = ConfigFile(state);
    const char* s = kConfigSection;

    // These resets make a repeated load start from the same defaults rather than from values left
    // by a previous load.
    state.cpid = "0";
    state.dateFormat = facts.dateFormat;
    state.switches = CalendarSwitches {};
    state.loggedIn = false;

    state.cpid = ini.ReadString(s, "cpid", state.cpid);

    CalendarSwitches& w = state.switches;
    struct BoolKey {
        const char* key;
        bool* value;
    };
    // Each switch's default is its freshly reset CalendarSwitches value. autorun is not in this
    // list; it is read further down.
    for (auto [key, value] : {BoolKey {"suixitong", &w.suixitong}, BoolKey {"shubiao", &w.shubiao},
             BoolKey {"nongliganzhi", &w.nongliganzhi}, BoolKey {"beijngtu", &w.beijngtu},
             BoolKey {"wangge", &w.wangge}, BoolKey {"beijingyue", &w.beijingyue},
             BoolKey {"pinghua", &w.pinghua}, BoolKey {"touying", &w.touying},
             BoolKey {"yingwen", &w.yingwen}, BoolKey {"zhouyi", &w.zhouyi},
             BoolKey {"nonglidibu", &w.nonglidibu}, BoolKey {"nongliyincang", &w.nongliyincang},
             BoolKey {"jieriyoubu", &w.jieriyoubu}, BoolKey {"jierixianshi", &w.jierixianshi}})
        *value = ini.ReadBool(s, key, *value);

    // The service's own addresses and tokens come first: the proxy server defaults to the
    // balance host.
    ServiceSettings& set = state.settings;
    set.serviceHost = ini.ReadString(s, "servicehost", set.serviceHost);
    set.balanceHost = ini.ReadString(s, "balancehost", set.balanceHost);
    set.website = ini.ReadString(s, "website", set.website);
    set.supportLine = ini.ReadString(s, "supportline", set.supportLine);
    set.headers.contentType = ini.ReadString(s, "headertype", set.headers.contentType);
    set.headers.contentVersion = ini.ReadString(s, "headerversion", set.headers.contentVersion);
    set.tls.https = HasScheme(Trim(ini.ReadString(s, "servicescheme", "http")) + "://", "https");
    set.tls.caFile = Trim(ini.ReadString(s, "servicecafile", ""));

    state.user.userName = UnscrambleText(ini.ReadString(s, "ua", ""));
    state.user.password = UnscrambleText(ini.ReadString(s, "pw", ""));
    w.autorun = ini.ReadBool(s, "autorun", w.autorun);
    state.proxy.proxyType = ini.ReadInteger(s, "proxyType", 0);
    state.proxy.proxyServer = ini.ReadString(s, "proxyserver", set.balanceHost);
    state.proxy.proxyPort = ini.ReadInteger(s, "proxyport", 10010);
    state.proxy.proxyPWCheck = ini.ReadBool(s, "ProxyPWCheck", false);
    state.proxy.proxyUserName = ini.ReadString(s, "proxyusername", "");
    state.proxy.proxyPassword = ini.ReadString(s, "proxypassword", "");
    state.imageIndex = ini.ReadInteger(s, "imageindex", 0);
    LoadSavedPasswords(state);

    state.callQueue.Clear();
    state.user.orgId = 3;
    // Must follow the reads above: it uses settings.tls.https and balanceHost.
    state.commandBase = BalanceScriptBase(state);
    // An empty function, as tests may pass, leaves the machine id empty.
    state.machineId = facts.readMachineId ? facts.readMachineId() : std::string();
    state.startPictures.clear();
    // appDir ends in '/', so this names the images folder inside the program folder. The list was
    // cleared just before, so only fresh results remain.
    FindStartPictures(state.appDir + "images", ".jpg", state.startPictures);
}

void FindStartPictures(
    const std::string& folder, const std::string& extension, std::vector<std::string>& found)
{
    // A trailing '/' is added so Scan can join entry names directly.
    std::string dir = Trim(folder);
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    struct stat st { };
    // Only a missing folder empties `found`. Otherwise results are appended after whatever the
    // list already held.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        found.clear();
        return;
    }
    Scan(dir, Upper(extension), found);
}

} // namespace kx
