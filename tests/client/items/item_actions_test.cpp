// Collecting, the one-tick rule, deleting ticked entries and the reminder dialog, against a
// recording server on loopback, with message boxes answered by the test mode.
#include "child_control.h"
#include "core/client_state.h"
#include "core/qt_dates.h"
#include "grid/check_column.h"
#include "grid/item_rows.h"
#include "grid/string_grid.h"
#include "items/item_actions.h"
#include "items/reminder_dialog.h"
#include "items/search_reply.h"
#include "platform/network_info.h"
#include "recording_server.h"
#include "service/request_wait.h"
#include "test_session.h"
#include "widgets/message_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace kx {
namespace {

using test::Child;

// Three entries with ids 11, 22 and 33. Their second fields (1, 0, 9) are their own types, which
// decide the sent type only when no type is forced. In the fixture's header-less grid, rows 0, 1
// and 2 hold these items in order.
const std::vector<TCollect> kList
    = {{11, 1, "", "a", 0, false}, {22, 0, "", "b", 0, false}, {33, 9, "", "c", 0, false}};

// Keeps only the message texts, so whole message sequences can be compared with one EXPECT_EQ.
QStringList Texts(const std::vector<ui::ShownMessage>& messages)
{
    QStringList texts;
    for (const auto& m : messages)
        texts << m.text;
    return texts;
}

// Each test gets a fresh recording server and a 5-column grid without a header row.
class GridActions : public ::testing::Test {
protected:
    // Command URLs are built from commandBase, so pointing it at the loopback server sends every
    // request there. The loaded flags start true so that tests can see an action set them back to
    // false. The SMS balance of 5 is what the reminder dialog is expected to show.
    void SetUp() override
    {
        server.Start();
        Reply("ok");
        TDe& state = ClientState();
        state.commandBase = server.BaseUrl() + "/u/t/cmd.php?http=";
        state.user.uid = 42;
        state.user.orgId = 3;
        state.user.favouritesLoaded = true;
        state.user.remindersLoaded = true;
        state.user.smsBalance = 5;
        SetOnlineOverride(true);
        // Drains messages left over from earlier tests, so each test sees only its own.
        ui::TakeShownMessages();
        test::TestSession().workspace = WorkspaceState {};
        // Three rows, one for each entry of kList.
        grid.SetRowCount(3);
    }
    void TearDown() override
    {
        // Clears the online override so later tests are not left forced online or offline.
        SetOnlineOverride(std::nullopt);
        server.Stop();
    }
    void Reply(std::string body) { server.SetReply({200, "OK", std::move(body), {}}); }
    // Column 1 is the tick column. Toggling a row that is already ticked unticks it, so each row
    // should be listed once.
    void Tick(std::initializer_list<int> rows)
    {
        for (int row : rows)
            ToggleCheck(1, row, grid);
    }
    // The request targets, in the order the server received them.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const auto& r : server.Requests())
            targets.push_back(r.target);
        return targets;
    }

    // The grid's rows hold the items of kList, sent with `type`.
    const StringGrid& Listing(int type)
    {
        // Every entry is sent with the forced type, whatever its own type. The row callback does
        // nothing, since the tests read only the tick cells and the items.
        FillItemRows(
            grid, kList,
            [type](const TCollect& entry, bool) {
                return CollectItem(entry, static_cast<ItemType>(type), true);
            },
            [](int, const TCollect&) {});
        return grid;
    }

    test::RecordingServer server;
    StringGrid grid {5, 0};
};

// Rows 0 and 2 hold items 11 and 33, so the query carries infoid=11,33 with the forced type 1. On
// success, favourites are marked stale and the same selection text is kept as the workspace's
// pending selection.
TEST_F(GridActions, CollectSendsTheTickedItemsAndMarksFavouritesStale)
{
    Tick({0, 2});
    CollectCheckedItems(test::TestSession(), nullptr, Listing(1));
    EXPECT_EQ(Targets(),
        std::vector<std::string> {"/u/t/cmd.php?http=shttp.addinfo_collect?uid=42%26cpid=3%26type=1"
                                  "%26infoid=11,33"});
    EXPECT_FALSE(ClientState().user.favouritesLoaded);
    EXPECT_EQ(
        Texts(ui::TakeShownMessages()), QStringList {QStringLiteral("您的信息已经收藏成功!")});
    EXPECT_EQ(test::TestSession().workspace.pendingSelection, "type=1%26infoid=11,33");
}

// With nothing ticked, only the "nothing ticked" message appears and favourites stay loaded.
// Offline, nothing is shown and no request is made.
TEST_F(GridActions, CollectWithNothingTickedOrOffline)
{
    CollectCheckedItems(test::TestSession(), nullptr, Listing(1));
    EXPECT_EQ(Texts(ui::TakeShownMessages()), QStringList {NothingTickedMessage()});
    EXPECT_TRUE(ClientState().user.favouritesLoaded);

    Tick({1});
    SetOnlineOverride(false);
    CollectCheckedItems(test::TestSession(), nullptr, Listing(1));
    EXPECT_TRUE(ui::TakeShownMessages().empty());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(ClientState().user.favouritesLoaded);
}

// A 503 reply gives exactly one error message and leaves favourites marked loaded.
TEST_F(GridActions, CollectFailureShowsTheErrorAndChangesNothing)
{
    server.SetReply({503, "Service Unavailable", "", {}});
    Tick({1});
    CollectCheckedItems(test::TestSession(), nullptr, Listing(1));
    const auto shown = ui::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, ui::Icon::Error);
    EXPECT_TRUE(ClientState().user.favouritesLoaded);
}

// This grid has a header, so ticking row 2 gives item index 1. No tick, and then two ticks, each
// give nullopt and the two refusal messages in that order.
TEST_F(GridActions, SingleTickRule)
{
    StringGrid list(5, 1);
    list.SetRowCount(4);
    EXPECT_EQ(SingleTickRule(test::TestSession(), nullptr, list), std::nullopt);
    ToggleCheck(1, 2, list);
    EXPECT_EQ(SingleTickRule(test::TestSession(), nullptr, list), 1);
    EXPECT_EQ(test::TestSession().workspace.selectedItemIndex, 1);
    ToggleCheck(1, 3, list);
    EXPECT_EQ(SingleTickRule(test::TestSession(), nullptr, list), std::nullopt);
    EXPECT_EQ(Texts(ui::TakeShownMessages()),
        (QStringList {QStringLiteral("需要选择一条进行编辑!"),
            QStringLiteral("不能对多条进行编辑，请选择一条进行编辑!")}));
}

TEST_F(GridActions, DeleteTicked)
{
    // The delete command for uid 42. The forced type 7 of Listing does not appear in the expected
    // target.
    const auto command = [](std::string_view ids) { return command::DeleteNotices(42, ids); };
    Tick({0, 1});
    // The queued Cancel answers the confirmation, so no request is sent and only the question is
    // recorded.
    ui::QueueAnswer(ui::Answer::Cancel);
    EXPECT_EQ(
        DeleteTicked(test::TestSession(), nullptr, Listing(7), command), DeleteOutcome::Cancelled);
    EXPECT_TRUE(server.Requests().empty());
    const auto asked = ui::TakeShownMessages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("询问"));
    EXPECT_EQ(asked[0].text, QStringLiteral("删除信息，确认？"));

    // With no queued answer, the test mode lets the delete go ahead, and rows 0 and 1 send
    // infoid=11,22.
    EXPECT_EQ(DeleteTicked(test::TestSession(), nullptr, Listing(7), command), DeleteOutcome::Sent);
    EXPECT_EQ(Targets().back(),
        "/u/t/cmd.php?http=shttp.updateinfo_userinfo?uid=42%26flag=6%26infoid=11,22");

    StringGrid none(5, 0);
    EXPECT_EQ(
        DeleteTicked(test::TestSession(), nullptr, none, command), DeleteOutcome::NothingTicked);

    // A 500 reply makes the result Failed, and the last shown message carries the error icon.
    server.SetReply({500, "Internal Server Error", "", {}});
    ui::TakeShownMessages();
    EXPECT_EQ(
        DeleteTicked(test::TestSession(), nullptr, Listing(7), command), DeleteOutcome::Failed);
    EXPECT_EQ(ui::TakeShownMessages().back().icon, ui::Icon::Error);
}

// Runs `step` on the reminder dialog once it is shown modally.
void WhenDialogShown(std::function<void(TfrmNotice&)> step)
{
    // RemindCheckedItems shows the dialog modally and does not return until it closes, so the step
    // has to run from a timer in the modal event loop. The timer is armed before that call and
    // polls every 10 ms. Once the dialog is visible and no request is pending, or after 5000 ms,
    // it stops, frees itself and the clock, and runs the step only if the dialog is visible.
    auto* timer = new QTimer;
    QElapsedTimer* clock = new QElapsedTimer;
    clock->start();
    // The lambda captures the pointers and the step by value, because it runs long after this
    // function has returned.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, step] {
        TfrmNotice& dialog = frmNotice(test::TestSession());
        // Like a user, who cannot click while the dialog's own request (the SMS balance it
        // fetches when shown) is being waited for.
        if ((!dialog.isVisible() || RequestWaiting()) && clock->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (dialog.isVisible())
            step(dialog);
    });
    timer->start(10);
}

// The dialog object outlives one showing, so its controls are first set to non-default values.
// This checks that RemindCheckedItems presets it anew.
TEST_F(GridActions, RemindCheckedItemsPresetsAndSendsTheReminder)
{
    // leave the dialog in another state first: the entry point must preset it anew
    TfrmNotice& dialog = frmNotice(test::TestSession());
    Child<QCheckBox>(dialog, "xpCheckBox1")->setChecked(true);
    Child<QCheckBox>(dialog, "xpCheckBox2")->setChecked(true);
    Child<QSpinBox>(dialog, "RzEdit1")->setValue(5);
    Child<QComboBox>(dialog, "xpComboBox1")->setCurrentIndex(0);

    Tick({1});
    NoticeForm shown;
    bool repeatEnabled = true;
    QString balance;
    WhenDialogShown([&](TfrmNotice& d) {
        shown = d.Form();
        repeatEnabled = Child<QSpinBox>(d, "RzEdit1")->isEnabled();
        balance = Child<QLabel>(d, "lblSmsBalance")->text();
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    });
    // Taken before the call, so the expected end date is exactly 7 days after the day the reminder
    // starts from.
    const DateTime before = NowDateTime();
    RemindCheckedItems(test::TestSession(), nullptr, Listing(0));

    EXPECT_FALSE(shown.periodic);
    EXPECT_FALSE(shown.sms);
    EXPECT_TRUE(shown.popup);
    EXPECT_EQ(shown.repeatCount, 1);
    EXPECT_EQ(shown.unitIndex, 3);
    EXPECT_EQ(
        Child<QComboBox>(dialog, "xpComboBox1")->itemText(shown.unitIndex), QStringLiteral("日"));
    EXPECT_EQ(ToQDate(shown.endDateTime), ToQDate(before).addDays(7));
    EXPECT_FALSE(repeatEnabled);
    EXPECT_EQ(balance, QStringLiteral("5"));

    // Two requests are expected: the SMS balance query made when the dialog shows, then
    // notice_add. Row 1 sends item 22 with the forced type 0.
    const auto targets = Targets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], "/u/t/cmd.php?http=shttp.get_smsnum?uid=42%26cpid=3");
    EXPECT_EQ(targets[1].rfind("/u/t/cmd.php?http=shttp.notice_add?uid=42%26type=0%26infoid=22"
                               "%26date=",
                  0),
        0u)
        << targets[1];
    EXPECT_NE(targets[1].find("%26issms=0%26iscall=1%26lv=0%26pernum=1%26per=4%26btime="),
        std::string::npos);
    // A successful reminder marks reminders stale.
    EXPECT_FALSE(ClientState().user.remindersLoaded);
    EXPECT_EQ(
        Texts(ui::TakeShownMessages()), QStringList {QStringLiteral("您的提醒已经设置成功!")});
}

// With nothing ticked, the dialog is never shown. Cancelling it sends no notice_add and leaves
// reminders marked loaded.
TEST_F(GridActions, RemindCheckedItemsWithNothingTickedOrCancelled)
{
    RemindCheckedItems(test::TestSession(), nullptr, Listing(0));
    EXPECT_EQ(Texts(ui::TakeShownMessages()), QStringList {NothingTickedMessage()});
    EXPECT_FALSE(frmNotice(test::TestSession()).isVisible());

    Tick({0});
    WhenDialogShown([](TfrmNotice& d) {
        QTest::mouseClick(Child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    RemindCheckedItems(test::TestSession(), nullptr, Listing(0));
    EXPECT_TRUE(ClientState().user.remindersLoaded);
    for (const auto& target : Targets())
        EXPECT_EQ(target.find("notice_add"), std::string::npos);
}

TEST_F(GridActions, ReminderDialogRefusals)
{
    Tick({0});
    std::vector<QStringList> messages;
    std::vector<std::size_t> requestsSeen;
    // All of the refusals happen during one showing of the dialog. After each OK, the messages and
    // the request count are recorded, so a refusal can be seen to send nothing beyond the balance
    // query.
    WhenDialogShown([&](TfrmNotice& d) {
        // both ways unticked
        Child<QCheckBox>(d, "xpCheckBox3")->setChecked(false);
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        messages.push_back(Texts(ui::TakeShownMessages()));
        requestsSeen.push_back(server.Requests().size());
        // Ticks the popup box again, so the next refusal is caused by its own reason only.
        Child<QCheckBox>(d, "xpCheckBox3")->setChecked(true);

        // periodic, ending before the reminder time
        QTest::mouseClick(Child<QCheckBox>(d, "xpCheckBox1"), Qt::LeftButton);
        // The end is one day before the start, so a periodic reminder must be refused.
        Child<QDateEdit>(d, "RzDateTimePicker3")
            ->setDate(Child<QDateEdit>(d, "RzDateTimePicker1")->date().addDays(-1));
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        messages.push_back(Texts(ui::TakeShownMessages()));
        requestsSeen.push_back(server.Requests().size());

        // SMS without balance is unticked again
        ClientState().user.smsBalance = 0;
        QTest::mouseClick(Child<QCheckBox>(d, "xpCheckBox2"), Qt::LeftButton);
        messages.push_back(Texts(ui::TakeShownMessages()));
        // This slot records the SMS box's checked state (1 or 0), not a request count.
        requestsSeen.push_back(Child<QCheckBox>(d, "xpCheckBox2")->isChecked() ? 1 : 0);
        // Records the group box title, not a message, for the check on messages[3].
        messages.push_back({Child<QGroupBox>(d, "RzGroupBox1")->title()});

        // once-only with the same dates is sent
        QTest::mouseClick(Child<QCheckBox>(d, "xpCheckBox1"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    });
    RemindCheckedItems(test::TestSession(), nullptr, Listing(1));
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], QStringList {QStringLiteral("请选择一种提醒方式!")});
    EXPECT_EQ(messages[1].size(), 1);
    EXPECT_EQ(requestsSeen[0], 1u) << "only the balance query";
    EXPECT_EQ(requestsSeen[1], 1u);
    EXPECT_EQ(messages[2], QStringList {QStringLiteral("您的短信余额已经用完，请及时充值!")});
    EXPECT_EQ(requestsSeen[2], 0u);
    EXPECT_EQ(messages[3], QStringList {QStringLiteral("开始时间")});
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_NE(server.Requests()[1].target.find("%26lv=0%26"), std::string::npos);
    EXPECT_FALSE(ClientState().user.remindersLoaded);
}

TEST_F(GridActions, ARepeatingReminderMayEndOnItsStartDayWithTimesTypedInFullWidth)
{
    Tick({0});
    QStringList dialogButtons;
    int lists = -1;
    // Records the button texts and the number of item views, then types the time as full-width
    // digits and makes the end date equal to the start date.
    WhenDialogShown([&](TfrmNotice& d) {
        for (const QPushButton* b : d.findChildren<QPushButton*>())
            dialogButtons << b->text();
        lists = static_cast<int>(d.findChildren<QAbstractItemView*>().size());
        // what an input method in full-width mode commits into the hour and minute fields
        for (QSpinBox* field :
            {Child<QSpinBox>(d, "RzSpinEdit1"), Child<QSpinBox>(d, "RzSpinEdit2")}) {
            // selectAll makes the committed string replace the field's text instead of being
            // inserted into it.
            field->selectAll();
            QInputMethodEvent event;
            // The hour gets a full-width 0 and the minute a full-width 02, so the expected time is
            // 00:02.
            event.setCommitString(field == Child<QSpinBox>(d, "RzSpinEdit1")
                    ? QStringLiteral("０")
                    : QStringLiteral("０２"));
            QApplication::sendEvent(field, &event);
        }
        QTest::mouseClick(Child<QCheckBox>(d, "xpCheckBox1"), Qt::LeftButton);
        Child<QDateEdit>(d, "RzDateTimePicker3")
            ->setDate(Child<QDateEdit>(d, "RzDateTimePicker1")->date());
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    });
    RemindCheckedItems(test::TestSession(), nullptr, Listing(1));
    EXPECT_EQ(dialogButtons, (QStringList {QStringLiteral("确定"), QStringLiteral("取消")}))
        << "no buttons that do nothing";
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(
        Texts(ui::TakeShownMessages()), QStringList {QStringLiteral("您的提醒已经设置成功!")});
    const auto targets = Targets();
    ASSERT_EQ(targets.size(), 2u);
    const std::string today = FormatDateTime(NowDateTime(), "yyyy-MM-dd");
    // The space inside the date is sent as %20, and the time field is not zero-padded (0:2:00). An
    // end on the start day is accepted with lv=1.
    EXPECT_NE(
        targets[1].find("%26date=" + today + "%2000:02:00%26time=0:2:00%26"), std::string::npos)
        << targets[1];
    EXPECT_NE(targets[1].find("%26lv=1%26"), std::string::npos);
    EXPECT_NE(targets[1].find("%26etime=" + today), std::string::npos);
}

TEST_F(GridActions, ReminderSendFailureKeepsTheDialogOpen)
{
    Tick({0});
    bool stillOpen = false;
    // The failing reply is set only after the dialog has shown, so the balance query still
    // succeeds. Cancel closes the dialog so that RemindCheckedItems returns.
    WhenDialogShown([&](TfrmNotice& d) {
        server.SetReply({500, "Internal Server Error", "", {}});
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        stillOpen = d.isVisible();
        QTest::mouseClick(Child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    RemindCheckedItems(test::TestSession(), nullptr, Listing(1));
    EXPECT_TRUE(stillOpen);
    const auto shown = ui::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, ui::Icon::Error);
    EXPECT_TRUE(ClientState().user.remindersLoaded);
}

TEST_F(GridActions, ReminderWithoutAConnectionSaysItWasNotSetAndKeepsTheValues)
{
    Tick({0});
    bool stillOpen = false;
    NoticeForm kept;
    WhenDialogShown([&](TfrmNotice& d) {
        // Going offline only after the dialog shows lets the balance query go through. The test
        // then expects the typed values to survive the refused OK.
        SetOnlineOverride(false);
        Child<QSpinBox>(d, "RzSpinEdit1")->setValue(21);
        Child<QSpinBox>(d, "RzSpinEdit2")->setValue(45);
        Child<QCheckBox>(d, "xpCheckBox1")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        stillOpen = d.isVisible();
        kept = d.Form();
        QTest::mouseClick(Child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    RemindCheckedItems(test::TestSession(), nullptr, Listing(1));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(std::tie(kept.hour, kept.minute, kept.periodic), std::make_tuple(21, 45, true));
    EXPECT_EQ(Texts(ui::TakeShownMessages()),
        QStringList {QStringLiteral("网络没有连接，提醒没有设置!")});
    for (const auto& target : Targets())
        EXPECT_EQ(target.find("notice_add"), std::string::npos) << "nothing was sent";
    EXPECT_TRUE(ClientState().user.remindersLoaded);
}

} // namespace
} // namespace kx
