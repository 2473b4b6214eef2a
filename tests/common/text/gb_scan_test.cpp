#include "text/gb_scan.h"
#include "text/gb_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kx;

// Where characters start, walking the text one character at a time.
std::vector<bool> CharacterStarts(const std::string& text)
{
    std::vector<bool> starts(text.size() + 1, false);
    for (std::size_t i = 0; i < text.size(); i += GbCharLength(text, i))
        starts[i] = true;
    starts[text.size()] = true;
    return starts;
}

template <typename Test>
std::size_t FirstStart(
    const std::string& text, const std::vector<bool>& starts, std::size_t from, Test test)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (starts[i] && test(static_cast<unsigned char>(text[i])))
            return i;
    return text.size();
}

// Random texts mixing lead bytes, the bytes that are never leads (0x80, 0xFF) and the bytes the
// searches look for, long enough to cross several blocks of sixteen: every search from every
// character start must agree with the character-by-character walk.
TEST(GbScanTest, SearchesAgreeWithTheCharacterWalk)
{
    const unsigned char alphabet[] = {0x81, 0xB0, 0xD6, 0xFE, 0x80, 0xFF, '^', '|', 'h', 'k', ' ',
        '\r', '\n', '\t', 'a', 0x40, 0x00};
    std::mt19937 rng(936);
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 90, ' ');
        // Some texts are mostly lead bytes, so that runs span whole blocks.
        const bool leadHeavy = round % 3 == 0;
        for (char& c : text)
            c = static_cast<char>(
                leadHeavy && rng() % 4 ? 0xB0 + rng() % 3 : alphabet[rng() % std::size(alphabet)]);
        const std::vector<bool> starts = CharacterStarts(text);
        for (std::size_t from = 0; from <= text.size(); ++from) {
            if (!starts[from])
                continue;
            ASSERT_EQ(FindFieldEnd(text, from, '^'),
                FirstStart(text, starts, from, [](unsigned char c) { return c <= 32 || c == '^'; }))
                << ::testing::PrintToString(text) << " from " << from;
            ASSERT_EQ(FindCharStart(text, from, 'h', 'k'),
                FirstStart(
                    text, starts, from, [](unsigned char c) { return c == 'h' || c == 'k'; }))
                << ::testing::PrintToString(text) << " from " << from;
        }
        const std::size_t breakOrSpace = text.find_first_of("\r\n\t ");
        EXPECT_EQ(FindBreakOrSpace(text, 0),
            breakOrSpace == std::string::npos ? text.size() : breakOrSpace);
        EXPECT_EQ(CountByte(text, '^'),
            static_cast<std::size_t>(std::count(text.begin(), text.end(), '^')));
        const std::size_t zero = text.find('\0');
        EXPECT_EQ(FindZeroByte(text), zero == std::string::npos ? text.size() : zero);
    }
}

TEST(GbScanTest, CountByteOverManyBlocks)
{
    // Past the point where the per-byte counters are summed (255 blocks).
    std::string text(255 * 16 * 3 + 7, 'x');
    for (std::size_t i = 0; i < text.size(); i += 3)
        text[i] = '|';
    EXPECT_EQ(CountByte(text, '|'), (text.size() + 2) / 3);
}

} // namespace
