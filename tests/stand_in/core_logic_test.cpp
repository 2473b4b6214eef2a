// Dates, value checks, log masking, reminder plans and password hashing of the stand-in.

#include "command_values.h"
#include "log_masker.h"
#include "password_hasher.h"
#include "reminder_plan.h"
#include "wall_clock.h"

#include <gtest/gtest.h>

#include <set>

using namespace kx::standin;

TEST(WallClock, CivilDaysRoundTripAcrossCenturiesAndLeapDays)
{
    // Stepping 37 days walks two centuries through every month and both the 2000 and 2100
    // Februaries without testing each day.
    for (std::int64_t day = DaysFromCivil({1900, 1, 1}); day <= DaysFromCivil({2100, 12, 31});
         day += 37) {
        CivilDate d = CivilFromDays(day);
        ASSERT_TRUE(IsValidDate(d.year, d.month, d.day));
        ASSERT_EQ(DaysFromCivil(d), day);
    }
    EXPECT_EQ(DaysFromCivil({1970, 1, 1}), 0);
    EXPECT_EQ(DaysFromCivil({2000, 3, 1}) - DaysFromCivil({2000, 2, 28}), 2); // 2000 is a leap year
    // 2100 is divisible by 100 but not by 400, so it has no 29 February and the gap is one day.
    EXPECT_EQ(DaysFromCivil({2100, 3, 1}) - DaysFromCivil({2100, 2, 28}), 1);
    EXPECT_EQ(Weekday(DaysFromCivil({2026, 12, 13})), 0); // a Sunday
}

TEST(WallClock, ReadsTheDateFormsClientsSend)
{
    // Cases cover ISO dates, unpadded slash dates, US month-first dates with AM/PM, two-digit
    // years, and dotted day-first dates without seconds.
    struct Case {
        const char* text;
        const char* expected; // nullptr: refused
    } cases[] = {
        {"2026-05-01 09:30:00", "2026-05-01 09:30:00"},
        {"2026/5/1 9:30:00", "2026-05-01 09:30:00"},
        {"2026-05-01", "2026-05-01 00:00:00"},
        {"5/1/2026 9:30:00 PM", "2026-05-01 21:30:00"},
        {"12/31/26 12:05:00 AM", "2026-12-31 00:05:00"},
        {"31.12.2026 08:00", "2026-12-31 08:00:00"},
        {"2026-02-30 10:00:00", nullptr},
        {"2026-05-01 24:00:00", nullptr},
        {"not a date", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto t = ParseLooseDateTime(c.text);
        if (c.expected) {
            ASSERT_TRUE(t.has_value()) << c.text;
            EXPECT_EQ(FormatDateTime(*t), c.expected) << c.text;
        } else {
            EXPECT_FALSE(t.has_value()) << c.text;
        }
    }
    // Compact days need exactly eight digits and a real month; compact months reject month 00.
    EXPECT_TRUE(ParseCompactDay("20261213"));
    EXPECT_FALSE(ParseCompactDay("20261313"));
    EXPECT_FALSE(ParseCompactDay("2026121"));
    EXPECT_TRUE(ParseCompactMonth("202603"));
    EXPECT_FALSE(ParseCompactMonth("202600"));
}

TEST(CommandValues, IdListsAcceptOnlyPositiveIntegers)
{
    // An empty list is accepted as no ids rather than refused, and empty items between commas are
    // skipped.
    EXPECT_EQ(ParseIdList("1,2,3"), (std::vector<std::int64_t> {1, 2, 3}));
    EXPECT_EQ(ParseIdList(""), std::vector<std::int64_t> {});
    EXPECT_EQ(ParseIdList(",5,"), std::vector<std::int64_t> {5});
    EXPECT_FALSE(ParseIdList("1,x"));
    // Negative values, spaces and a twenty-digit value that overflows a 64-bit integer are all
    // refused.
    EXPECT_FALSE(ParseIdList("-1"));
    EXPECT_FALSE(ParseIdList("1 2"));
    EXPECT_FALSE(ParseIdList("99999999999999999999"));
    // With a second argument of 2, a three-id list is refused.
    EXPECT_FALSE(ParseIdList("1,2,3", 2));
}

TEST(CommandValues, MailRuleOfTheSignUpForm)
{
    EXPECT_TRUE(IsValidMail("a@b.cc"));
    EXPECT_TRUE(IsValidMail("user.name@example.com"));
    // Each bad address breaks one rule: an empty local part or domain, more than one '@', a dot at
    // the domain's start or end, no dot, or a space.
    for (const char* bad :
        {"@b.cc", "a@", "a@@b.cc", "a@b@c.cc", "a@b.", "a@.bc", "a@bc", "a@b c.cc", ""})
        EXPECT_FALSE(IsValidMail(bad)) << bad;
    // Mobile numbers must be exactly eleven digits; passwords need at least six characters, so
    // five is refused and six accepted.
    EXPECT_TRUE(IsValidMobile("13800138000"));
    EXPECT_FALSE(IsValidMobile("1380013800"));
    EXPECT_FALSE(IsValidMobile("1380013800x"));
    EXPECT_TRUE(IsValidAccountName("Bob2"));
    EXPECT_FALSE(IsValidAccountName("bob smith"));
    EXPECT_FALSE(IsValidPassword("12345"));
    EXPECT_TRUE(IsValidPassword("123456"));
}

TEST(LogMasker, HidesPasswordsAndTokens)
{
    struct Case {
        const char* target;
        const char* expected;
    } cases[] = {
        {"/login.php?http=shttp.login_in?ua=demo%26cpid=0%26pw=secret%26sn=AA",
            "/login.php?http=shttp.login_in?ua=demo&cpid=0&pw=***&sn=AA"},
        {"/newloginZeph.php?ua=bob&pw=s3cret&mail=a@b.cc",
            "/newloginZeph.php?ua=bob&pw=***&mail=a@b.cc"},
        {"/s/0123456789abcdef0123456789abcdef/"
         "cmd.php?http=shttp.pw_edit??uid=1%26pw=new%2520pw%26mail=",
            "/s/01234567.../cmd.php?http=shttp.pw_edit??uid=1&pw=***&mail="},
        {"/x?http=shttp.a?PW=1", "/x?http=shttp.a?PW=***"},
        {"/x?word=a%0Ab c", "/x?word=a%0Ab%20c"},
        {"/balance.php?http=shttp.balance?version=3", "/balance.php?http=shttp.balance?version=3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskTargetForLog(c.target), c.expected) << c.target;
}

TEST(LogMasker, HidesPasswordsInRequestsOfAnyShape)
{
    // Malformed or unusual requests: each secret must be gone from the line, whatever carries it.
    const char* targets[] = {
        "/login.php?x=shttp.login_in?ua=demo%26pw=Secret1%26sn=AA", // the command in another
                                                                    // parameter
        "/login.php%3Fhttp=shttp.login_in?ua=demo%26pw=Secret2", // "?" encoded into the path
        "/login.php?http=shttp.login_in?ua=demo%2526pw%253DSecret3%2526sn=AA", // encoded twice
        "/login.php?http=shttp.login_in?ua=demo%252526pw%25253DSecret4", // three times
        "/x?http=shttp.a?uid=1%26PassWord=Secret5", // other names for it
        "/x?http=shttp.a?uid=1%26pwd=Secret6%26passwd=Secret7",
        "/x?http=shttp.a?pw=Se%2526cret8%26mail=", // an "&" inside the password
        "/x?a=1&pw=Secret9&pw=SecretA", // twice
        "/x?http=shttp.login_in??pw=SecretB",
        "/x?pw", // no value at all
        "/x?http=shttp.a?uid=1%26pw%20=SecretC", // no: "pw " is another key
    };
    // Every output byte must be printable ASCII other than space. No "Secret" may survive, except
    // in the "pw " case, where the key differs from pw.
    for (const char* target : targets) {
        const std::string line = MaskTargetForLog(target);
        for (char c : line)
            EXPECT_TRUE(c > 0x20 && c < 0x7F) << line;
        if (std::string_view(target).find("SecretC") == std::string_view::npos) {
            EXPECT_EQ(line.find("Secret"), std::string::npos) << target << " -> " << line;
        }
    }
    // An encoded '&' inside the password stays part of the masked value, so masking runs to the
    // real "%26" separator.
    EXPECT_EQ(MaskTargetForLog("/x?http=shttp.a?pw=Se%2526cret8%26mail=m"),
        "/x?http=shttp.a?pw=***&mail=m");
    // Only a whole key named pw counts; xpw, newpw and pw_edit merely contain it.
    EXPECT_EQ(MaskTargetForLog("/x?xpw=1&newpw=2&pw_edit=3"), "/x?xpw=1&newpw=2&pw_edit=3");
}

TEST(LogMasker, CutsSessionTokensWhateverFormTheTargetHas)
{
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string upper = "0123456789ABCDEF0123456789ABCDEF";
    struct Case {
        std::string target, expected;
    } cases[] = {
        // the command script in absolute form, as a proxy is sent it
        {"http://127.0.0.1:10012/s/" + key + "/cmd.php?http=shttp.get_type?uid=1",
            "http://127.0.0.1:10012/s/01234567.../cmd.php?http=shttp.get_type?uid=1"},
        {"HTTP://h:10012/s/" + key + "/cmd.php", "HTTP://h:10012/s/01234567.../cmd.php"},
        {"/s%2F" + key + "%2Fcmd.php", "/s/01234567.../cmd.php"}, // slashes encoded
        // the note script's session: the token alone, or the command script's address
        {"/info.php?session=" + key, "/info.php?session=01234567..."},
        {"/info.php?http=shttp.addinfo?uid=1&Session=" + upper + "&x=1",
            "/info.php?http=shttp.addinfo?uid=1&Session=01234567...&x=1"},
        {"/info.php?session=http%3A%2F%2Fh%3A10012%2Fs%2F" + key + "%2Fcmd.php",
            "/info.php?session=http://h:10012/s/01234567.../cmd.php"},
        {"/info.php?session=" + key.substr(0, 20), "/info.php?session=01234567..."}, // cut off
        // a token anywhere else, in either letter case, even encoded into a command
        {"/x?http=shttp.a?t=" + upper + "%26uid=1", "/x?http=shttp.a?t=01234567...&uid=1"},
        {"/x?q=" + key + key, "/x?q=01234567..."},
        // what is no token stays
        {"/x?http=shttp.a?uid=10001%26infoid=123456789012345678%26day=2026-05-01",
            "/x?http=shttp.a?uid=10001&infoid=123456789012345678&day=2026-05-01"},
        {"/sessions/x?xsession=abcdefabcdef", "/sessions/x?xsession=abcdefabcdef"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskTargetForLog(c.target), c.expected) << c.target;
}

TEST(ReminderPlan, StepsByUnitUntilTheEnd)
{
    const WallTime first = MakeWallTime({2026, 1, 31}, 9, 0);
    // Once only: due at the first time, never again.
    ReminderPlan once(first, 0, 1, std::nullopt);
    // NextAfter returns an occurrence strictly later than its argument, so asking at the first
    // time itself gives nothing for a one-off plan.
    EXPECT_EQ(once.NextAfter(first - 1), first);
    EXPECT_FALSE(once.NextAfter(first));

    // Every 2 minutes: from a time between occurrences to the next one.
    ReminderPlan minutes(first, 6, 2, std::nullopt);
    // Times step in seconds: 61 seconds after the start falls between occurrences, and the next
    // one is at 120.
    EXPECT_EQ(minutes.NextAfter(first + 61), first + 120);
    EXPECT_EQ(minutes.NextAfter(first + 120), first + 240);

    // Monthly from 31 January: the end of shorter months, then back to the 31st.
    ReminderPlan monthly(first, 2, 1, std::nullopt);
    EXPECT_EQ(FormatDateTime(*monthly.NextAfter(first)), "2026-02-28 09:00:00");
    // Each month steps from the original day 31, not from the clamped 28 February, so March
    // returns to the 31st.
    EXPECT_EQ(FormatDateTime(*monthly.NextAfter(MakeWallTime({2026, 2, 28}, 9, 0))),
        "2026-03-31 09:00:00");

    // Yearly from 29 February.
    ReminderPlan yearly(MakeWallTime({2024, 2, 29}, 8, 0), 1, 1, std::nullopt);
    // 2025 has no 29 February, so the yearly step clamps to the 28th.
    EXPECT_EQ(FormatDateTime(*yearly.NextAfter(MakeWallTime({2024, 3, 1}))), "2025-02-28 08:00:00");

    // Weekly until an end: nothing after it.
    ReminderPlan weekly(first, 3, 1, MakeWallTime({2026, 2, 14}, 23, 59, 59));
    EXPECT_EQ(FormatDateTime(*weekly.NextAfter(first)), "2026-02-07 09:00:00");
    EXPECT_EQ(
        FormatDateTime(*weekly.NextAfter(MakeWallTime({2026, 2, 7}, 9, 0))), "2026-02-14 09:00:00");
    // The end bound includes 14 February 09:00; the following week, 21 February, lies past the
    // end, so nothing is returned.
    EXPECT_FALSE(weekly.NextAfter(MakeWallTime({2026, 2, 14}, 9, 0)));
}

TEST(PasswordHasher, VerifiesOnlyTheRightPassword)
{
    PasswordHasher hasher(1000);
    const std::string stored = hasher.Hash("demo123");
    // The stored form starts with the scheme and the iteration count from the constructor, then
    // the salt and the digest, all separated by '$'.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$1000$", 0), 0u);
    EXPECT_EQ(stored.find("demo123"), std::string::npos);
    EXPECT_TRUE(PasswordHasher::Verify("demo123", stored));
    EXPECT_FALSE(PasswordHasher::Verify("demo124", stored));
    EXPECT_FALSE(PasswordHasher::Verify("", stored));
    EXPECT_NE(hasher.Hash("demo123"), stored); // salted
    // Malformed strings must make Verify return false rather than throw: no separators, a
    // non-numeric count, non-hex salt, another scheme, zero iterations, and a very large count.
    for (const char* broken : {"", "demo123", "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$1000$zz$00",
             "md5$1000$00$00", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$99999999$00$00"})
        EXPECT_FALSE(PasswordHasher::Verify("demo123", broken)) << broken;
}

TEST(PasswordHasher, TokensAreRandomHex)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        // Sixteen random bytes give 32 lowercase hex characters, and 100 draws must all differ.
        std::string token = PasswordHasher::RandomHex(16);
        ASSERT_EQ(token.size(), 32u);
        ASSERT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 100u);
    // Sha256Hex is checked against a fixed expected digest of "abc".
    EXPECT_EQ(PasswordHasher::Sha256Hex("abc"),
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
