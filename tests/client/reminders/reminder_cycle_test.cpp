/*
 * Tests the reminder cycle without a server or window. It covers ReadCallReply parsing of
 * caret-separated poll replies (kind, target, message), the link, display and updater-path
 * helpers, and ReminderCycle driven tick by tick. A Recorder's hooks stand in for online status,
 * polling, the updater and the tip. It plays back scripted replies one per poll and records what
 * the cycle starts, links or shows, so the test can check the order of polls and tips.
 */
#include "reminders/reminder_cycle.h"

#include <gtest/gtest.h>

#include <deque>

using namespace kx;

TEST(ReadCallReplyTest, ReadsDueRemindersAndIgnoresTheRest)
{
    // Leading blanks and the trailing CR LF are dropped, kind 6 maps to Ckzx, a space inside the
    // message comes back as the escape word kong, and the fourth field is ignored.
    auto call = ReadCallReply("  6^1234^\xCC\xE1\xD0\xD1kong\xC4\xDA\xC8\xDD huiche^x\r\n");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->kind, CallKind::Ckzx);
    EXPECT_EQ(call->target, "1234");
    EXPECT_EQ(call->html, "\xCC\xE1\xD0\xD1kong\xC4\xDA\xC8\xDDkonghuiche"); // still escaped
    // Empty text, a bare 0, too few fields, a kind that is not a number and a blank line all give
    // no call.
    for (const char* nothing : {"", "0", "6^1234", "x^1^2", "   \r\n"})
        EXPECT_FALSE(ReadCallReply(nothing)) << nothing;
}

TEST(TipTextTest, LinkAddressAndDisplayForm)
{
    // With no link in the message, the address falls back to the service host's root.
    EXPECT_EQ(TipLinkAddress("plain message", "127.0.0.1"), "http://127.0.0.1/");
    EXPECT_EQ(TipLinkAddress("msg<br/><akonghref=\"http://x.cn/a.html\">\xB2\xE9\xBF\xB4</a>", "h"),
        "http://x.cn/a.html");
    // When the closing quote is missing, the address ends before the first >.
    EXPECT_EQ(TipLinkAddress("msg<br/><akonghref=\"http://x.cn/b>>>>", "h"), "http://x.cn/b");
    // kong becomes a space and huiche a line break, so "a kongb huichec" turns into "a  b <br>c".
    EXPECT_EQ(TipDisplayHtml("a kongb huichec"), "a  b <br>c");
    EXPECT_EQ(TipDisplayHtml("xkonghuichey"), "x <br>y");
    // The last five characters of the folder, here /bin/, are cut and QvUpdate is appended.
    EXPECT_EQ(UpdaterPath("/opt/kestrix/bin/"), "/opt/kestrixQvUpdate");
}

namespace {

struct Recorder {
    // When the queue is empty the poll answers 0, which reads as nothing due; an entry "throw"
    // makes the poll throw instead.
    std::deque<GbString> replies; // one per poll
    int polls = 0;
    std::vector<std::string> updaterStarts;
    std::vector<GbString> tips;
    std::vector<GbString> siteLinks;
    bool online = true;

    ReminderHooks Hooks()
    {
        ReminderHooks h;
        h.isOnline = [this] { return online; };
        h.poll = [this] {
            ++polls;
            if (replies.empty())
                return GbString("0");
            GbString r = replies.front();
            replies.pop_front();
            if (r == "throw")
                throw std::runtime_error("timed out");
            return r;
        };
        h.startUpdater = [this](const std::string& p) { updaterStarts.push_back(p); };
        h.setSiteLink = [this](const GbString& a) { siteLinks.push_back(a); };
        h.showTip = [this](const GbString&, const GbString& html) { tips.push_back(html); };
        return h;
    }
};

} // namespace

TEST(ReminderCycleTest, PollThenShowOnTheNextTick)
{
    TDe state;
    state.appDir = "/opt/kx/app/";
    state.settings.serviceHost = "127.0.0.5";
    state.user.remindersLoaded = true;
    Recorder rec;
    rec.replies
        = {"7^11^firstkongone", "throw", "9^0^second<br/><akonghref=\"http://s.cn/\">go</a>"};
    ReminderCycle cycle(state, rec.Hooks());

    cycle.Tick(); // poll: first reminder queued
    EXPECT_EQ(rec.polls, 1);
    EXPECT_EQ(state.callQueue.Count(), 1);
    EXPECT_TRUE(rec.tips.empty());

    cycle.Tick(); // show it; no poll on this tick
    EXPECT_EQ(rec.polls, 1);
    ASSERT_EQ(rec.tips.size(), 1u);
    EXPECT_EQ(rec.tips[0], "first one");
    // Kind 7 of the first reply gives Tzrl, and its link-less message links to the service host.
    EXPECT_EQ(state.currentCallKind, CallKind::Tzrl);
    EXPECT_EQ(state.currentCall.target, "11");
    EXPECT_EQ(rec.siteLinks.back(), "http://127.0.0.5/");
    EXPECT_FALSE(state.user.remindersLoaded);

    cycle.Tick(); // poll fails: ignored
    cycle.Tick(); // poll: second queued; fourth tick starts the updater
    ASSERT_EQ(rec.updaterStarts.size(), 1u);
    EXPECT_EQ(rec.updaterStarts[0], "/opt/kxQvUpdate"); // five characters cut, as derived
    cycle.Tick(); // shown, 60 seconds after the first
    ASSERT_EQ(rec.tips.size(), 2u);
    EXPECT_EQ(rec.siteLinks.back(), "http://s.cn/");
    // Kind 9 gives OutsidePage, and the message's own link becomes the site link.
    EXPECT_EQ(state.currentCallKind, CallKind::OutsidePage);

    rec.online = false;
    for (int i = 0; i < 5; ++i)
        cycle.Tick();
    // Three polls in all, on ticks one, three and four; the showing ticks and the offline ticks do
    // not poll.
    EXPECT_EQ(rec.polls, 3); // offline: no polls
    EXPECT_EQ(rec.updaterStarts.size(), 1u); // the updater only ever once
}
