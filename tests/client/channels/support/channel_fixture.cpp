/*
 * Helpers that put the channel tests' shared test session into a known state. SelectDay writes the
 * chosen day in each form the channel code reads, LoadList runs a channel load against that
 * session, and the path helpers build the feed paths that the fixture's server is given.
 * ChannelTest::SetUp starts the server and makes it the service host before it resets the lists,
 * the shared channel state and the workspace, so each test starts with no cached lists and no
 * shown row.
 */
#include "channel_fixture.h"

#include "channels/channel_state.h"
#include "test_session.h"

#include <chrono>
#include <cstdio>

namespace kx::test {

void SelectDay(int year, int month, int day)
{
    SelectedDay& selected = Chosen().selected;
    selected.date = EncodeDateTime(year, month, day);
    selected.year = year;
    selected.month = month;
    selected.day = day;
    char text[16];
    // For 2012, 3, 5 this gives "2012-03-05". The 16-byte buffer fits that and its terminator.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    selected.text = text;
}

ChannelSession& Chosen() { return TestSession().channels; }

void LoadList(ChannelKind kind, StringGrid& grid, ProgressIndicator* progress)
{
    LoadChannelGrid(kind, grid, Chosen(), progress);
}

std::string DayPath(const char* channel, int year, int month, int day)
{
    char text[64];
    // For ("ckzx", 2012, 3, 5) this gives "/content/xml/ckzx/20120305.xml".
    std::snprintf(text, sizeof text, "/content/xml/%s/%04d%02d%02d.xml", channel, year, month, day);
    return text;
}

std::string MonthPath(int year, int month)
{
    char text[64];
    std::snprintf(text, sizeof text, "/content/xml/qzxx/%04d%02d.xml", year, month);
    return text;
}

void ChannelTest::SetUp()
{
    server.Start();
    TDe& state = ClientState();
    state.settings.serviceHost = server.Host();
    // With no shown row, the first click on any row opens its page.
    Chosen().shownRow = -1;
    state.lastRefresh = 0;
    Channels().Reset();
    // Short reader timeouts of 2 s and 3 s keep loads that fail from stalling the tests.
    Channels().Reader().SetTimeouts(
        std::chrono::milliseconds(2000), std::chrono::milliseconds(3000));
    SharedChannelState() = ChannelState {};
    test::TestSession().workspace = WorkspaceState {};
}

void ChannelTest::TearDown() { server.Stop(); }

} // namespace kx::test
