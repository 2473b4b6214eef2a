/*
 * Checks FormatMachineId on a fixed address, that ReadMachineId gives nothing or one stable
 * hyphenated upper-case address, and that SetOnlineOverride decides IsOnline.
 */
#include "platform/network_info.h"

#include <gtest/gtest.h>

#include <regex>

using namespace kx;

TEST(NetworkInfoTest, MachineIdIsAHardwareAddressOrEmpty)
{
    const unsigned char bytes[6] = {0x00, 0x1a, 0x2b, 0xc3, 0xd4, 0xff};
    EXPECT_EQ(FormatMachineId(bytes), "00-1A-2B-C3-D4-FF");
    const std::string id = ReadMachineId();
    EXPECT_TRUE(id.empty() || std::regex_match(id, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}")))
        << id;
    EXPECT_EQ(ReadMachineId(), id); // the same answer every time
}

TEST(NetworkInfoTest, OnlineCanBeForced)
{
    SetOnlineOverride(false);
    EXPECT_FALSE(IsOnline());
    SetOnlineOverride(true);
    EXPECT_TRUE(IsOnline());
    // Clearing with nullopt leaves IsOnline to its normal check for later tests.
    SetOnlineOverride(std::nullopt);
}
