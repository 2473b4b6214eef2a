/*
 * Checks LoadConfiguration and FindStartPictures. LoadConfiguration fills a TDe state from
 * config/config.ini under a program folder and from MachineFacts; FindStartPictures collects
 * picture files. The fixture points appDir at a fresh QTemporaryDir, creates its config folder and
 * then lets ChooseConfigPath pick the file. Each test therefore starts from its own empty tree and
 * writes only the keys and files it needs.
 */
#include "core/configuration.h"
#include "service/scramble.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace kx;

namespace {

class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing '/' is needed because every path below is built by plain concatenation.
        m_state.appDir = m_dir.path().toStdString() + "/";
        std::filesystem::create_directories(m_state.appDir + "config");
        // This runs after the config folder exists; the path chosen is appDir +
        // "config/config.ini", as the first test checks.
        m_state.configPath = ChooseConfigPath(m_state.appDir);
    }
    void WriteConfig(const std::string& text) const
    {
        // The file is opened in binary mode so the "\r\n" line ends are written exactly as given.
        std::ofstream(m_state.configPath, std::ios::binary) << text;
    }
    void Touch(const std::string& relative) const
    {
        std::filesystem::path p = m_state.appDir + relative;
        std::filesystem::create_directories(p.parent_path());
        // The content does not matter; only the file's name and place are looked at.
        std::ofstream(p) << "x";
    }
    MachineFacts Facts(std::string machineId = "00-11-22-33-44-55") const
    {
        // The machine id comes back from the callable, so Facts("") gives an empty machineId and
        // the default gives the one that ReadsEveryKey expects.
        return MachineFacts{DateFormat{"yyyy/M/d", "H:mm:ss"}, [machineId] { return machineId; }};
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
    EXPECT_EQ(m_state.ReplyDate("2010-01-01"), EncodeDateTime(2010, 1, 1)) << "whatever the desktop's order";
    EXPECT_TRUE(m_state.switches.wangge);
    EXPECT_TRUE(m_state.switches.jierixianshi);
    EXPECT_FALSE(m_state.switches.suixitong);
    EXPECT_EQ(m_state.settings.headers.contentType, "QVCLNT");
    EXPECT_EQ(m_state.settings.headers.contentVersion, "QV0200");
    EXPECT_TRUE(m_state.startPictures.empty());
}

TEST_F(ConfigurationTest, ReadsEveryKey)
{
    // ua and pw are stored scrambled and come back plain, while proxypassword is stored as it is.
    // The key "ProxyPWCheck" is written in mixed case.
    WriteConfig("[config]\r\ncpid=17\r\nua=" + ScrambleText("\xD5\xC5\xC8\xFD") + "\r\npw="
                + ScrambleText("p&w") + "\r\nsuixitong=1\r\nwangge=0\r\nproxyType=3\r\n"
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
    // balancehost replaces only the host in the command base; the port 10011 and the script stay.
    EXPECT_EQ(m_state.commandBase, "http://127.0.0.9:10011/balance.php?http=");
    EXPECT_EQ(m_state.settings.serviceHost, "127.0.0.8");
    EXPECT_EQ(m_state.settings.headers.contentType, "ABCDEF");
    EXPECT_EQ(m_state.settings.headers.contentVersion, "XY0001");
}

TEST_F(ConfigurationTest, ProxyServerDefaultsToTheBalanceHost)
{
    // With no proxyserver key, the proxy server takes the balance host's value.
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
    // Matching files have "start" in their name, compared case-sensitively, and a .jpg extension
    // in either case, and subfolders are searched too. Start.JPG, start.png and banner.jpg are
    // left out.
    LoadConfiguration(m_state, Facts());
    std::vector<std::string> got = m_state.startPictures;
    // Sorting makes the comparison independent of the order in which files are found.
    std::sort(got.begin(), got.end());
    const std::string img = m_state.appDir + "images/";
    EXPECT_EQ(got, (std::vector<std::string>{img + "deep/er/start2.jpg", img + "mystart.JPG",
                                             img + "start1.jpg"}));

    std::vector<std::string> any{"stale"};
    // The ".*" pattern accepts any extension, which is why start.png counts here.
    FindStartPictures(img, ".*", any);
    EXPECT_EQ(any.size(), 5u); // "stale" kept, plus the four names containing "start"
    // A folder that does not exist leaves the list empty, dropping all five earlier entries.
    FindStartPictures(m_state.appDir + "nope", ".jpg", any);
    EXPECT_TRUE(any.empty());
}
