// Against a real kestrix-service: the demo user logs in, the reference-information frame lists
// the day's items from the content server, and collecting a ticked item and setting a reminder
// for it reach the service's lists. With the service out of reach, the windows say so.
#include "channels/channel_grid.h"
#include "channels/channel_links.h"
#include "channels/channel_lists.h"
#include "channels/channel_pages.h"
#include "channels/investment_calendar_frame.h"
#include "channels/reference_info_frame.h"
#include "child_control.h"
#include "core/configuration.h"
#include "core/workspace_request.h"
#include "fake_page_host.h"
#include "grid/check_column.h"
#include "grid/string_grid.h"
#include "items/reminder_dialog.h"
#include "logged_in_stand_in.h"
#include "platform/network_info.h"
#include "service/http_client.h"
#include "test_session.h"
#include "web/link_click_filter.h"
#include "widgets/message_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace kx {
namespace {

using test::Child;

class StandIn : public test::LoggedInStandIn {
protected:
    void SetUp() override
    {
        LoggedInStandIn::SetUp();
        if (HasFatalFailure())
            return;
        Channels().Reset();
        SetChannelPageHost(&host);
        ui::TakeShownMessages();
    }
    void TearDown() override
    {
        SetChannelPageHost(nullptr);
        LoggedInStandIn::TearDown();
    }

    test::FakePageHost host;
};

TEST_F(StandIn, ListsCollectsAndRemindsThroughTheService)
{
    TframeCKZX frame(host);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !frame.Grid()->Cell(ChannelColumn::Title, 0).empty(); }, 10000))
        << "today's reference items from the content server";
    const std::optional<InfoItem> first
        = Channels().ItemOfRow(ChannelKind::ckzx, test::TestSession().channels.selected, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(frame.Grid()->Cell(ChannelColumn::Title, 0), first->title);

    ToggleCheck(1, 0, *frame.Grid());
    frame.btnCollectClick();
    ASSERT_EQ(ui::TakeShownMessages().back().text, QStringLiteral("您的信息已经收藏成功!"));
    const TDe& state = ClientState();
    const std::optional<GbString> favourites = WorkspaceRequest(test::TestSession(),
        command::GetCollects(state.user.uid, test::TestSession().channels.selected.text));
    ASSERT_TRUE(favourites);
    EXPECT_NE(favourites->find(std::to_string(first->id) + "^1^"), GbString::npos) << *favourites;

    QTimer::singleShot(200, [] {
        if (frmNotice(test::TestSession()).isVisible())
            QTest::mouseClick(
                Child<QPushButton>(frmNotice(test::TestSession()), "btnOK"), Qt::LeftButton);
    });
    frame.btnSetNoticeClick();
    EXPECT_EQ(ui::TakeShownMessages().back().text, QStringLiteral("您的提醒已经设置成功!"));
    const std::optional<GbString> reminders = WorkspaceRequest(test::TestSession(),
        command::GetNotices(state.user.uid, test::TestSession().channels.selected.text));
    ASSERT_TRUE(reminders);
    // the reminder carries the item's title, with spaces in their escaped form
    const GbString title = ReplaceAll(first->title, " ", "kong");
    EXPECT_NE(reminders->find("^" + title + "^"), GbString::npos) << GbToUtf8(*reminders);

    const std::string log = service.AccessLog();
    EXPECT_NE(log.find("shttp.addinfo_collect?uid="), std::string::npos);
    EXPECT_NE(log.find("type=1&infoid=" + std::to_string(first->id)), std::string::npos);
    EXPECT_NE(log.find("shttp.notice_add?uid="), std::string::npos);
}

// The service out of reach, then a proxy that refuses: the list says why it is empty (and shows
// its rows again once a load works), and a write action names the failure in plain words
// before the technical text.
TEST_F(StandIn, NetworkFailuresAreToldInPlainWords)
{
    TframeTZRL frame(host);
    frame.resize(700, 500);
    frame.show();
    const StringGrid& grid = *frame.Grid();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !grid.Cell(ChannelColumn::Title, 0).empty(); }, 10000));
    const auto* notice = frame.findChild<QLabel*>(QStringLiteral("gridNotice"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisible());
    auto collectFails = [&](const QString& words) {
        ToggleCheck(1, 0, *frame.Grid());
        frame.btnCollectClick();
        const std::vector<ui::ShownMessage> shown = ui::TakeShownMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, ui::Icon::Error);
        EXPECT_TRUE(shown[0].text.startsWith(words + QStringLiteral("。\n详细信息：")))
            << shown[0].text.toStdString();
        EXPECT_GT(shown[0].text.size(), words.size() + 8) << "the detail follows";
    };

    ASSERT_TRUE(service.Stop());
    collectFails(QStringLiteral("无法连接服务器"));
    frame.btnRefClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 10000));
    EXPECT_EQ(notice->text(), QStringLiteral("栏目加载失败：无法连接服务器"));
    EXPECT_FALSE(notice->toolTip().isEmpty());
    EXPECT_TRUE(grid.Cell(ChannelColumn::Title, 0).empty());

    // The feeds ignore the client's own proxy: the list comes back while commands fail there.
    ASSERT_TRUE(service.Start()) << service.Error();
    Http().SetHttpProxy(HttpProxyParams {service.Host(), 9, {}, {}});
    frame.btnRefClick();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !grid.Cell(ChannelColumn::Title, 0).empty(); }, 10000));
    EXPECT_FALSE(notice->isVisible());
    collectFails(QStringLiteral("代理服务器拒绝连接"));
    Http().ClearHttpProxy();
}

} // namespace
} // namespace kx
