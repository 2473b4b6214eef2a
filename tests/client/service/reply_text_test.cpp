/*
 * Checks the three steps the client applies to a service reply, in the order the whole-reply case
 * uses them. EscapeReply turns the reply's line breaks and spaces into the words "huiche" and
 * "kong", drops tabs and trims its ends. SplitDelimited then cuts the text into records on '|' and
 * fields on '^', and UnescapeField turns a field's words back into breaks and spaces. ReplyInt is
 * checked on its own for strict decimal reading. A plain reference version of the escaping rule is
 * compared with EscapeReply on many random replies.
 */
#include "service/reply_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace kx;
using Fields = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string text;
    char delimiter;
    Fields expected;
};

class SplitDelimitedTest : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitDelimitedTest, SplitsAsTheReaderDoes)
{
    const auto& c = GetParam();
    // The whole vector is compared, so the count of fields, their order and any empty ones must
    // all match.
    EXPECT_EQ(SplitDelimited(c.text, c.delimiter), c.expected);
}

// "\xB1\x7C" and "\xC8\x5E" are GBK characters whose second byte is '|' or '^'.
INSTANTIATE_TEST_SUITE_P(Cases, SplitDelimitedTest,
    ::testing::Values(
        SplitCase {"EmptyFieldsAndTrailingDelimiter", "a^^b^", '^', {"a", "", "b", ""}},
        SplitCase {"EmptyTextGivesNoFields", "", '^', {}},
        SplitCase {"OnlyBlanksGiveNoFields", " \r\n ", '^', {}},
        SplitCase {"LoneDelimiter", "^", '^', {"", ""}},
        SplitCase {"SpaceSplitsAField", "x y^z", '^', {"x", "y", "z"}},
        SplitCase {"BlanksAroundDelimiterSkipped", " a ^ b", '^', {"a", "b"}},
        SplitCase {"QuotedFieldKeepsDelimiterAndSpaces", "\"a^ b\"^c", '^', {"a^ b", "c"}},
        SplitCase {"DoubledQuoteIsOneQuote", "\"say \"\"hi\"\"\"^x", '^', {"say \"hi\"", "x"}},
        SplitCase {"UnclosedQuoteTakesTheRest", "a^\"bc", '^', {"a", "bc"}},
        SplitCase {"TrailBytePipeDoesNotSplit",
            "\xB1\x7C"
            "a|b",
            '|',
            {"\xB1\x7C"
             "a",
                "b"}},
        SplitCase {"TrailByteCaretDoesNotSplit", "1^\xC8\x5E^2", '^', {"1", "\xC8\x5E", "2"}},
        SplitCase {"NulEndsTheText", std::string("a^b\0^c", 6), '^', {"a", "b"}}),
    [](const auto& test) { return test.param.name; });

struct EscapeCase {
    const char* name;
    std::string reply;
    std::string expected;
};

class EscapeReplyTest : public ::testing::TestWithParam<EscapeCase> { };

TEST_P(EscapeReplyTest, Escapes) { EXPECT_EQ(EscapeReply(GetParam().reply), GetParam().expected); }

// A worked trace of OrderOfReplacements: in "a\r\n\r\n \r\nb" the blank-line pattern "\r\n \r\n"
// matches first, giving "a\r\nhuicheb" and then "ahuichehuicheb". Had the two-break run gone
// first, the text would become "ahuichekonghuicheb".
INSTANTIATE_TEST_SUITE_P(Cases, EscapeReplyTest,
    ::testing::Values(EscapeCase {"LeadingAndTrailingBreaksDropped", "\r\nx y\r\n\r\n", "xkongy"},
        EscapeCase {"BlankLineWithSpacesIsOneBreak", "a\r\n   \r\nb", "ahuicheb"},
        EscapeCase {"FourBreaksCollapse", "a\r\n\r\n\r\n\r\nb", "ahuicheb"},
        EscapeCase {"FiveBreaksGiveTwo", "a\r\n\r\n\r\n\r\n\r\nb", "ahuichehuicheb"},
        // The blank-line rule runs before the runs of breaks, so it wins where both fit.
        EscapeCase {"OrderOfReplacements", "a\r\n\r\n \r\nb", "ahuichehuicheb"},
        EscapeCase {"LoneCrAndLf", "a\rb\nc", "ahuichebhuichec"},
        EscapeCase {"TabsRemoved", "a\tb", "ab"},
        EscapeCase {"LeadingSpaceDroppedOnce", "  a", "konga"},
        EscapeCase {"LeadingSpaceThenBreak", " \r\na", "a"},
        EscapeCase {"OnlyTrailingHuicheDroppedOnce", "a\r\n\r\n\r\n\r\n\r\n", "ahuiche"},
        EscapeCase {"SpaceAndBreakIsEmpty", " \r\n\r\n", ""},
        EscapeCase {"HashCodesIsEmpty", "#13#10", ""}, EscapeCase {"Empty", "", ""}),
    [](const auto& test) { return test.param.name; });

TEST(UnescapeFieldTest, RestoresBreaksThenSpaces)
{
    EXPECT_EQ(UnescapeField("xkongy"), "x y");
    // The inner "huiche" becomes "\r\n" and the trailing "kong" becomes a space.
    EXPECT_EQ(UnescapeField("ahuichebkong"), "a\r\nb ");
    // A field's own letters "kong" or "huiche" come back as a space or a line break.
    EXPECT_EQ(UnescapeField("Hong Kong"), "Hong Kong");
    EXPECT_EQ(UnescapeField("xianggangkong"), "xianggang ");
    // "huiche" is restored first, so "konghuiche" is a space and a break, not "kong"+"huiche".
    EXPECT_EQ(UnescapeField("konghuiche"), " \r\n");
    // A GBK character whose second byte is 'k' does not start a match.
    EXPECT_EQ(UnescapeField("\x81kong"), "\x81kong");
}

TEST(ReplyTextTest, WholeReplyRoundTrip)
{
    const std::string reply
        = "1^\xD6\xD0\xB9\xFA \xC6\xBD\xB0\xB2^line one\r\nline two^|2^x^y^\r\n";
    // Escaping runs on the whole reply before it is split, because a bare space would split a
    // field. Here the name's space becomes "kong" and survives as one field, and the final "\r\n"
    // becomes a trailing "huiche" that is dropped.
    auto records = SplitDelimited(EscapeReply(reply), '|');
    ASSERT_EQ(records.size(), 2u);
    auto first = SplitDelimited(records[0], '^');
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(UnescapeField(first[1]), "\xD6\xD0\xB9\xFA \xC6\xBD\xB0\xB2");
    EXPECT_EQ(UnescapeField(first[2]), "line one\r\nline two");
    // The fourth field is empty because the first record ends with '^' just before '|'.
    EXPECT_EQ(first[3], "");
    EXPECT_EQ(SplitDelimited(records[1], '^'), (Fields {"2", "x", "y", ""}));
}

TEST(ReplyIntTest, ReadsDecimalAndRejectsTheRest)
{
    EXPECT_EQ(ReplyInt("42"), 42);
    EXPECT_EQ(ReplyInt(" -7 "), -7);
    EXPECT_EQ(ReplyInt("+7"), 7);
    // The value is written as -2147483647 - 1 so that the expression stays an int; the literal
    // 2147483648 does not fit in one.
    EXPECT_EQ(ReplyInt("-2147483648"), -2147483647 - 1);
    // Rejected inputs include more than one sign, a blank between the sign and the digits, and
    // "2147483648", one past the largest int.
    for (const char* bad : {"", "4x", "x", "1.5", "99999999999", "+", "-", "+-7", "-+7", "--7",
             "++7", "- 7", "2147483648"})
        EXPECT_THROW(ReplyInt(bad), ReplyFormatError) << bad;
}

namespace {

// The escaping rule written the plain way, one full replacement after another.
std::string EscapeReplyReference(std::string text)
{
    // Each pass scans from left to right without overlapping and resumes after each hit, so text
    // already inserted is never matched again by the same pattern.
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        std::string out;
        std::size_t pos = 0, hit;
        while ((hit = text.find(from, pos)) != std::string::npos) {
            out += text.substr(pos, hit - pos) + to;
            pos = hit + from.size();
        }
        text = out + text.substr(pos);
    };
    // The patterns run longest first: blank lines holding three, two and then one space, then runs
    // of four, three and two breaks, then a single CRLF, a lone CR and a lone LF.
    for (const char* p : {"\r\n   \r\n", "\r\n  \r\n", "\r\n \r\n", "\r\n\r\n\r\n\r\n",
             "\r\n\r\n\r\n", "\r\n\r\n", "\r\n", "\r", "\n"})
        replaceAll(p, "huiche");
    // Tabs are removed only after the breaks are replaced, so "\r\n\t\r\n" becomes "huichehuiche"
    // and is not treated as a blank line.
    replaceAll("\t", "");
    replaceAll(" ", "kong");
    // Only one trailing "huiche" is dropped, which is why five breaks at the end leave "ahuiche".
    if (text.size() >= 6 && text.substr(text.size() - 6) == "huiche")
        text.resize(text.size() - 6);
    // rfind(x, 0) == 0 tests whether the text starts with x. The leading "kong" is removed before
    // the leading "huiche", so " \r\na" goes through "konghuichea" and "huichea" to "a".
    if (text.rfind("kong", 0) == 0)
        text.erase(0, 4);
    if (text.rfind("huiche", 0) == 0)
        text.erase(0, 6);
    if (text == "konghuiche" || text == "huiche" || text == "\r\n" || text == "#13#10")
        text.clear();
    return text;
}

} // namespace

TEST(EscapeReplyTest, MatchesThePlainRuleOnRandomReplies)
{
    // Replies made of line breaks, spaces, tabs and a letter, where the skipped passes and the
    // order of the patterns matter most.
    std::mt19937 rng(2026);
    const char alphabet[] = {'\r', '\n', ' ', '\t', 'a'};
    // Replies are 0 to 47 bytes long, drawn from five symbols, and the seed is fixed, so any
    // failure repeats on the next run.
    for (int n = 0; n < 20000; ++n) {
        std::string reply(rng() % 48, ' ');
        for (char& c : reply)
            c = alphabet[rng() % 5];
        // On a mismatch the reply is printed with its control characters escaped.
        ASSERT_EQ(EscapeReply(reply), EscapeReplyReference(reply))
            << ::testing::PrintToString(reply);
    }
}
