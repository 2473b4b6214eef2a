#pragma once
// What the channel tests share: a feed server as the service host, a clean channel state, a
// day chosen as the calendars choose it, and a progress indicator that remembers its values.

#include "channels/channel_grid.h"
#include "channels/channel_lists.h"
#include "channels/progress_indicator.h"
#include "core/channel_session.h"
#include "core/client_state.h"
#include "feed_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::test {

class RecordingProgress : public ProgressIndicator {
public:
    void SetTotal(int value) override { total = value; }
    void SetCompleted(int value) override
    {
        completed = value;
        history.push_back(completed);
    }
    void Advance() override
    {
        ++completed;
        history.push_back(completed);
    }

    int total = 0;
    int completed = 0;
    std::vector<int> history;
};

// Chooses a day as the frames do: the date and its year, month and day, in the test session.
void SelectDay(int year, int month, int day);
// The test session's chosen day and row opened last.
ChannelSession& Chosen();
// One list request as it runs: the channel's list for the chosen day, shown in `grid`.
void LoadList(ChannelKind kind, StringGrid& grid, ProgressIndicator* progress = nullptr);

// The feed paths of the stand-in's content server.
std::string DayPath(const char* channel, int year, int month, int day);
std::string MonthPath(int year, int month);
inline const std::string kJchgPath = "/content/xml/jchg/jchg.xml";

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FeedServer server;
};

} // namespace kx::test
