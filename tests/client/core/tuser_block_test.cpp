#include "core/tuser_block.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kx;

namespace {

template <typename T> T At(const unsigned char* p, std::size_t offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

const unsigned char* Ptr(std::uint32_t ref)
{
    return reinterpret_cast<const unsigned char*>(std::uintptr_t(ref));
}

// Checks a text reference: -1 count, length, bytes and the NUL after them.
void ExpectText(const unsigned char* p, std::size_t offset, const std::string& text)
{
    const auto ref = At<std::uint32_t>(p, offset);
    if (text.empty()) {
        EXPECT_EQ(ref, 0u) << "offset " << offset;
        return;
    }
    ASSERT_NE(ref, 0u) << "offset " << offset;
    const unsigned char* s = Ptr(ref);
    EXPECT_EQ(At<std::int32_t>(s - 8, 0), -1) << "offset " << offset;
    EXPECT_EQ(At<std::int32_t>(s - 4, 0), static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s), text.size()), text);
    EXPECT_EQ(s[text.size()], 0);
}

// Checks a list header and answers its first element.
const unsigned char* ExpectList(const unsigned char* p, std::size_t offset, std::size_t count)
{
    const auto ref = At<std::uint32_t>(p, offset);
    if (count == 0) {
        EXPECT_EQ(ref, 0u);
        return nullptr;
    }
    const unsigned char* e = Ptr(ref);
    EXPECT_EQ(At<std::int32_t>(e - 8, 0), -1);
    EXPECT_EQ(At<std::int32_t>(e - 4, 0), static_cast<std::int32_t>(count));
    return e;
}

} // namespace

TEST(TUserBlockTest, EveryOffsetAndHeader)
{
    TUser u;
    u.uid = 1001;
    u.userName = "\xD5\xC5\xC8\xFD";
    u.password = "abc";
    u.orgId = 7;
    u.mobile = "13800000000";
    u.createdAt = 40179.25;
    u.infoValid = true;
    u.loginCount = 12;
    u.lastLogin = 45000.5;
    u.accountDate = 45001.75;
    u.region = "SH";
    u.accountCode = "AC";
    u.accountMark = ""; // null reference
    u.smsQuota = 50;
    u.smsBalance = 48;
    u.stockList = {{5, "600000", "note"}, {6, "\xC6\xBD\xB0\xB2", ""}};
    u.collectList = {{9, 1, "", "title", 45002.5, true}};
    u.noticeList = {{3, 0, 45003.5, 1, 0, 45004.0, 45005.0, 4, 2, "t", "i"}};
    u.searchList = {};
    u.stocksLoaded = true;
    u.yibanLoaded = true;
    u.collectCount = 1;
    u.listCount = 2;
    u.todoCount = 3;
    u.doneCount = 4;
    u.todoList = {{11, "todo", "", 2, 45006.5, 45007.5, 0}};
    u.doneList = {{12, "done", "x", 3, 45008.5, 45009.5, 0}, {13, "d2", "", 0, 1, 2, 0}};

    TUserBlock block(u);
    ASSERT_TRUE(block.Valid());
    const unsigned char* b = block.Data();
    EXPECT_EQ(block.Address(), reinterpret_cast<std::uintptr_t>(b));

    EXPECT_EQ(At<std::int32_t>(b, 0), 1001);
    ExpectText(b, 4, u.userName);
    ExpectText(b, 8, "abc");
    EXPECT_EQ(At<std::int32_t>(b, 12), 7);
    ExpectText(b, 16, u.mobile);
    EXPECT_EQ(At<double>(b, 20), 40179.25);
    EXPECT_EQ(b[28], 1);
    EXPECT_EQ(At<std::int32_t>(b, 29), 12);
    EXPECT_EQ(At<double>(b, 33), 45000.5);
    EXPECT_EQ(At<double>(b, 41), 45001.75);
    ExpectText(b, 49, "SH");
    ExpectText(b, 53, "AC");
    ExpectText(b, 57, "");
    EXPECT_EQ(At<std::int32_t>(b, 61), 50);
    EXPECT_EQ(At<std::int32_t>(b, 65), 48);
    ExpectText(b, 69, "");

    const unsigned char* s = ExpectList(b, 73, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(At<std::int32_t>(s, 0), 5);
    ExpectText(s, 4, "600000");
    ExpectText(s, 8, "note");
    for (int i = 12; i < 21; ++i)
        EXPECT_EQ(s[i], 0);
    EXPECT_EQ(At<std::int32_t>(s + 21, 0), 6);
    ExpectText(s + 21, 4, "\xC6\xBD\xB0\xB2");
    ExpectText(s + 21, 8, "");

    const unsigned char* c = ExpectList(b, 77, 1);
    EXPECT_EQ(At<std::int32_t>(c, 0), 9);
    EXPECT_EQ(At<std::int32_t>(c, 4), 1);
    ExpectText(c, 8, "");
    ExpectText(c, 12, "title");
    EXPECT_EQ(At<double>(c, 16), 45002.5);
    EXPECT_EQ(c[24], 1);

    const unsigned char* n = ExpectList(b, 81, 1);
    EXPECT_EQ(At<std::int32_t>(n, 0), 3);
    EXPECT_EQ(At<double>(n, 8), 45003.5);
    EXPECT_EQ(At<std::int32_t>(n, 16), 1);
    EXPECT_EQ(At<std::int32_t>(n, 20), 0);
    EXPECT_EQ(At<double>(n, 24), 45004.0);
    EXPECT_EQ(At<double>(n, 32), 45005.0);
    EXPECT_EQ(At<std::int32_t>(n, 40), 4);
    EXPECT_EQ(At<std::int32_t>(n, 44), 2);
    ExpectText(n, 48, "t");
    ExpectText(n, 52, "i");

    ExpectList(b, 85, 0);
    EXPECT_EQ(b[89], 1);
    EXPECT_EQ(b[90], 0);
    EXPECT_EQ(b[91], 0);
    EXPECT_EQ(b[92], 0);
    EXPECT_EQ(b[93], 1);
    EXPECT_EQ(At<std::int32_t>(b, 94), 0);
    EXPECT_EQ(At<std::int32_t>(b, 98), 1);
    EXPECT_EQ(At<std::int32_t>(b, 102), 2);
    EXPECT_EQ(At<std::int32_t>(b, 106), 3);
    EXPECT_EQ(At<std::int32_t>(b, 110), 4);
    EXPECT_EQ(At<std::uint32_t>(b, 114), 0u);

    const unsigned char* t = ExpectList(b, 118, 1);
    EXPECT_EQ(At<std::int32_t>(t, 0), 11);
    ExpectText(t, 4, "todo");
    EXPECT_EQ(At<std::int32_t>(t, 12), 2);
    EXPECT_EQ(At<double>(t, 16), 45006.5);
    EXPECT_EQ(At<double>(t, 24), 45007.5);
    const unsigned char* d = ExpectList(b, 122, 2);
    EXPECT_EQ(At<std::int32_t>(d + 37, 0), 13);
    ExpectText(d + 37, 4, "d2");
    ExpectText(d, 8, "x");
    EXPECT_EQ(b[126], 0);
}

TEST(TUserBlockTest, EmptyUserIsZeroesWithOrgId)
{
    TUserBlock block {TUser {}};
    ASSERT_TRUE(block.Valid());
    for (std::size_t i = 0; i < TUserBlock::kSize; ++i)
        EXPECT_EQ(block.Data()[i], i == 12 ? 3 : 0) << i;
}
