#include "core/configuration.h"
#include "service/scramble.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kx;

namespace {

class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_state.appDir = m_dir.path().toStdString() + "/";
        std::filesystem::create_directories(m_state.appDir + "config");
        m_state.configPath = ChooseConfigPath(m_state.appDir);
    }
    void WriteConfig(const std::string& text) const
    {
        std::ofstream(m_state.configPath, std::ios::binary) << text;
    }
    void Touch(const std::string& relative) const
    {
        std::filesystem::path p = m_state.appDir + relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    MachineFacts Facts(std::string machineId = "00-11-22-33-44-55") const
    {
        return MachineFacts {DateFormat {"yyyy/M/d", "H:mm:ss"}, [machineId] { return machineId; }};
    }

    QTemporaryDir m_dir;
    TDe m_state;
};

} // namespace

TEST_F(ConfigurationTest, EmptySettingsGiveTheDefaults)
{
    EXPECT_EQ(m_state.configPath, m_state.appDir + "config/config.ini");
    WriteConfig("");
    LoadConfiguration(m_state, Facts(""));
    EXPECT_EQ(m_state.cpid, "0");
    EXPECT_EQ(m_state.proxy.proxyType, 0);
    EXPECT_EQ(m_state.proxy.proxyServer, "127.0.0.1");
    EXPECT_EQ(m_state.proxy.proxyPort, 10010);
    EXPECT_FALSE(m_state.proxy.proxyPWCheck);
    EXPECT_EQ(m_state.user.userName, "");
    EXPECT_EQ(m_state.user.orgId, 3);
    EXPECT_EQ(m_state.commandBase, "http://127.0.0.1:10011/balance.php?http=");
    EXPECT_EQ(m_state.machineId, "");
    EXPECT_EQ(m_state.dateFormat.shortDate, "yyyy/M/d");
    EXPECT_EQ(m_state.ReplyDate("2010-01-01"), EncodeDateTime(2010, 1, 1))
        << "whatever the desktop's order";
    EXPECT_TRUE(m_state.switches.wangge);
    EXPECT_TRUE(m_state.switches.jierixianshi);
    EXPECT_FALSE(m_state.switches.suixitong);
    EXPECT_EQ(m_state.settings.headers.contentType, "QVCLNT");
    EXPECT_EQ(m_state.settings.headers.contentVersion, "QV0200");
    EXPECT_TRUE(m_state.startPictures.empty());
}

TEST_F(ConfigurationTest, ReadsEveryKey)
{
    WriteConfig("[config]\r\ncpid=17\r\nua=" + ScrambleText("\xD5\xC5\xC8\xFD")
        + "\r\npw=" + ScrambleText("p&w")
        + "\r\nsuixitong=1\r\nwangge=0\r\nproxyType=3\r\n"
          "proxyserver=10.1.2.3\r\nproxyport=1080\r\nProxyPWCheck=1\r\nproxyusername=bob\r\n"
          "proxypassword=pw\r\nimageindex=4\r\nbalancehost=127.0.0.9\r\n"
          "servicehost=127.0.0.8\r\nheadertype=ABCDEF\r\nheaderversion=XY0001\r\n");
    LoadConfiguration(m_state, Facts());
    EXPECT_EQ(m_state.cpid, "17");
    EXPECT_EQ(m_state.user.userName, "\xD5\xC5\xC8\xFD");
    EXPECT_EQ(m_state.user.password, "p&w");
    EXPECT_TRUE(m_state.switches.suixitong);
    EXPECT_FALSE(m_state.switches.wangge);
    EXPECT_EQ(m_state.proxy.proxyType, 3);
    EXPECT_EQ(m_state.proxy.proxyServer, "10.1.2.3");
    EXPECT_EQ(m_state.proxy.proxyPort, 1080);
    EXPECT_TRUE(m_state.proxy.proxyPWCheck);
    EXPECT_EQ(m_state.proxy.proxyUserName, "bob");
    EXPECT_EQ(m_state.proxy.proxyPassword, "pw");
    EXPECT_EQ(m_state.imageIndex, 4);
    EXPECT_EQ(m_state.machineId, "00-11-22-33-44-55");
    EXPECT_EQ(m_state.commandBase, "http://127.0.0.9:10011/balance.php?http=");
    EXPECT_EQ(m_state.settings.serviceHost, "127.0.0.8");
    EXPECT_EQ(m_state.settings.headers.contentType, "ABCDEF");
    EXPECT_EQ(m_state.settings.headers.contentVersion, "XY0001");
}

TEST_F(ConfigurationTest, ProxyServerDefaultsToTheBalanceHost)
{
    WriteConfig("[config]\r\nbalancehost=127.0.0.7\r\n");
    LoadConfiguration(m_state, Facts());
    EXPECT_EQ(m_state.proxy.proxyServer, "127.0.0.7");
}

TEST_F(ConfigurationTest, StartPicturesByNameAndExtension)
{
    Touch("images/start1.jpg");
    Touch("images/deep/er/start2.jpg");
    Touch("images/mystart.JPG");
    Touch("images/Start.JPG"); // name test is case-sensitive
    Touch("images/start.png");
    Touch("images/banner.jpg");
    LoadConfiguration(m_state, Facts());
    std::vector<std::string> got = m_state.startPictures;
    std::sort(got.begin(), got.end());
    const std::string img = m_state.appDir + "images/";
    EXPECT_EQ(got,
        (std::vector<std::string> {
            img + "deep/er/start2.jpg", img + "mystart.JPG", img + "start1.jpg"}));

    std::vector<std::string> any {"stale"};
    FindStartPictures(img, ".*", any);
    EXPECT_EQ(any.size(), 5u); // "stale" kept, plus the four names containing "start"
    FindStartPictures(m_state.appDir + "nope", ".jpg", any);
    EXPECT_TRUE(any.empty());
}

TEST(InstalledCopy, ProgramFoldersBelowUsrAndOptAreInstalled)
{
    const std::pair<const char*, bool> cases[] = {
        {"/usr/lib/kestrix/", true},
        {"/usr/local/lib/kestrix/", true},
        {"/opt/kestrix/", true},
        {"/home/ann/kestrix/build/bin/", false},
        {"/usrdata/kestrix/", false},
        {"/tmp/x/usr/lib/kestrix/", false},
    };
    for (const auto& [appDir, installed] : cases)
        EXPECT_EQ(IsInstalledProgramFolder(appDir), installed) << appDir;
}

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs ChooseConfigPath in a child process that cannot write `appDir` (as root, the child
// becomes nobody, for whom a read-only folder is read-only) and answers the path it chose.
std::string ChooseAsAnotherUser(
    const std::string& appDir, const std::string& xdgConfigHome, uid_t& uid)
{
    uid = ::geteuid() == 0 ? 65534 : ::geteuid();
    int out[2];
    if (::pipe(out) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
                || ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(2);
        ::setenv("XDG_CONFIG_HOME", xdgConfigHome.c_str(), 1);
        const std::string path = ChooseConfigPath(appDir);
        const bool written
            = ::write(out[1], path.data(), path.size()) == static_cast<ssize_t>(path.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(out[1]);
    std::string path;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        path.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed with status " + std::to_string(status);
    return path;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST(InstalledCopy, ReadOnlyProgramFolderGetsAPrivateCopyOfTheTemplate)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    ::chmod(root.c_str(), 0755);
    const std::string appDir = root + "/program/";
    const std::string xdg = root + "/xdg";
    std::filesystem::create_directories(appDir + "config");
    std::filesystem::create_directories(xdg);
    ::chmod(xdg.c_str(), 0777);
    const std::string templateText = "[config]\r\nservicehost=127.0.0.5\r\n";
    std::ofstream(appDir + "config/config.ini.template", std::ios::binary) << templateText;
    ::chmod((appDir + "config/config.ini.template").c_str(), 0644);
    ::chmod((appDir + "config").c_str(), 0555);
    ::chmod(appDir.c_str(), 0555);
    struct Reopen { // lets the temporary folder go, whatever the test's outcome
        std::string appDir;
        ~Reopen()
        {
            ::chmod(appDir.c_str(), 0755);
            ::chmod((appDir + "config").c_str(), 0755);
        }
    } reopen {appDir};

    uid_t uid = 0;
    const std::string expected = xdg + "/kestrix/config.ini";
    ASSERT_EQ(ChooseAsAnotherUser(appDir, xdg, uid), expected);
    EXPECT_EQ(ReadAll(expected), templateText);
    EXPECT_EQ(ModeOf(expected), 0600u);
    EXPECT_EQ(ModeOf(xdg + "/kestrix"), 0700u);
    struct stat st { };
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_FALSE(std::filesystem::exists(appDir + "config/config.ini"));

    // The next start keeps what the user saved, and a folder someone opened is closed again.
    const std::string saved = "[config]\r\nservicehost=127.0.0.6\r\nua=x\r\n";
    std::ofstream(expected, std::ios::binary | std::ios::trunc) << saved;
    ::chmod((xdg + "/kestrix").c_str(), 0755);
    ASSERT_EQ(ChooseAsAnotherUser(appDir, xdg, uid), expected);
    EXPECT_EQ(ReadAll(expected), saved);
    EXPECT_EQ(ModeOf(xdg + "/kestrix"), 0700u);
}

TEST(InstalledCopy, WritableProgramFolderKeepsItsOwnSettingsFile)
{
    QTemporaryDir dir;
    const std::string appDir = dir.path().toStdString() + "/";
    std::filesystem::create_directories(appDir + "config");
    std::ofstream(appDir + "config/config.ini.template") << "[config]\r\n";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", (appDir + "xdg").c_str(), 1);
    EXPECT_EQ(ChooseConfigPath(appDir), appDir + "config/config.ini");
    EXPECT_FALSE(std::filesystem::exists(appDir + "xdg/kestrix"));
    if (old)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
