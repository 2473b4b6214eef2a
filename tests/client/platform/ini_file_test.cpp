/*
 * Checks IniFile against a config.ini inside a fresh temporary directory for each test. Reads fall
 * back to the given default when the file, section or key is missing, and section and key names
 * match whatever their case. Writes rewrite the file while keeping comments, blank lines and other
 * sections. A newly created file gets mode 0600, and a write into a directory that does not exist
 * reports failure.
 */
#include "platform/ini_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace kx;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    std::string Path() const { return (m_dir.path() + "/config.ini").toStdString(); }
    // The helpers use binary mode, so CRLF line ends are written and compared byte for byte.
    void Write(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }
    std::string Read() const
    {
        std::ifstream in(Path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(IniFileTest, MissingFileOrKeyGivesDefaults)
{
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("config", "cpid", "0"), "0");
    EXPECT_EQ(ini.ReadInteger("config", "proxyport", 10010), 10010);
    EXPECT_TRUE(ini.ReadBool("config", "wangge", true));
    Write("[other]\ncpid=9\n");
    EXPECT_EQ(ini.ReadString("config", "cpid", "0"), "0");
}

TEST_F(IniFileTest, ReadsLikePrivateProfiles)
{
    // Plain values are trimmed, but quoted values keep their inner spaces. Integers accept 0x hex
    // and at most one sign; trailing junk gives the default. Any nonzero integer reads as true. An
    // empty value reads as "" for strings but gives the default for integers. Non-ASCII bytes in
    // keys and values are matched and returned unchanged.
    Write("; settings\r\n[Config]\r\nCPID = 12 \r\nname=\"  quoted  \"\r\nhex=0x1F\r\n"
          "bad=12abc\r\nsigns=--5\r\nsigns2=+-5\r\nflag=2\r\noff=0\r\nempty=\r\n\xD6\xD0="
          "\xCE\xC4\r\n[next]\r\ncpid=99\r\n");
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("config", "cpid", ""), "12");
    EXPECT_EQ(ini.ReadString("CONFIG", "Name", ""), "  quoted  ");
    EXPECT_EQ(ini.ReadInteger("config", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("config", "bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("config", "signs", 7), 7) << "one sign at most";
    EXPECT_EQ(ini.ReadInteger("config", "signs2", 7), 7);
    EXPECT_TRUE(ini.ReadBool("config", "flag", false));
    EXPECT_FALSE(ini.ReadBool("config", "off", true));
    EXPECT_EQ(ini.ReadString("config", "empty", "dflt"), "");
    EXPECT_EQ(ini.ReadInteger("config", "empty", 5), 5);
    EXPECT_EQ(ini.ReadString("config", "\xD6\xD0", ""), "\xCE\xC4");
    EXPECT_EQ(ini.ReadString("next", "cpid", ""), "99");
}

TEST_F(IniFileTest, WritesKeepEveryOtherLine)
{
    Write("; keep me\r\n[config]\r\nua=AB\r\n\r\n[other]\r\nx=1\r\n");
    IniFile ini(Path());
    ASSERT_TRUE(ini.WriteString("CONFIG", "UA", "CDEF"));
    ASSERT_TRUE(ini.WriteBool("config", "pwrem", true));
    ASSERT_TRUE(ini.WriteInteger("fresh", "n", -4));
    // An existing key is rewritten in place with the new spelling "UA". A new key goes after the
    // section's last entry, before its blank line. A new section goes at the end after a blank
    // line.
    EXPECT_EQ(Read(),
        "; keep me\r\n[config]\r\nUA=CDEF\r\npwrem=1\r\n\r\n[other]\r\nx=1\r\n\r\n"
        "[fresh]\r\nn=-4\r\n");
    EXPECT_EQ(ini.ReadString("config", "ua", ""), "CDEF");
    EXPECT_EQ(ini.ReadInteger("fresh", "n", 0), -4);
}

TEST_F(IniFileTest, NewFileIsTheOwnersOnly)
{
    IniFile ini(Path());
    ASSERT_TRUE(ini.WriteString("config", "proxypassword", "secret"));
    struct stat st { };
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    // Only the owner may read or write the new file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Read(), "[config]\r\nproxypassword=secret\r\n");

    IniFile nowhere(m_dir.path().toStdString() + "/missing/dir/config.ini");
    EXPECT_FALSE(nowhere.WriteString("config", "a", "b"));
}
