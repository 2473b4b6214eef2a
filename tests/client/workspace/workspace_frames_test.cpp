// The workspace frames offscreen against a real kestrix-service: stocks added through the note
// editor, their information list and pages; reminders set on a channel item, changed and
// deleted; favourites collected, opened and deleted; work-log entries moved both ways; and
// what a failed write leaves on screen.
#include "channels/channel_grid.h"
#include "channels/channel_links.h"
#include "channels/channel_lists.h"
#include "channels/channel_pages.h"
#include "channels/reference_info_frame.h"
#include "channels/search_frame.h"
#include "child_control.h"
#include "core/client_state.h"
#include "core/workspace_request.h"
#include "fake_page_host.h"
#include "grid/check_column.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "items/reminder_dialog.h"
#include "items/search_reply.h"
#include "logged_in_stand_in.h"
#include "modal_driver.h"
#include "page_text.h"
#include "platform/network_info.h"
#include "platform/system_formats.h"
#include "recording_server.h"
#include "service/channel_addresses.h"
#include "service/date_text.h"
#include "service/gb_qstring.h"
#include "test_session.h"
#include "web/link_click_filter.h"
#include "web/web_pane.h"
#include "widgets/message_box.h"
#include "workspace/collect_list.h"
#include "workspace/favourites_frame.h"
#include "workspace/note_editor.h"
#include "workspace/notice_list.h"
#include "workspace/reminders_frame.h"
#include "workspace/stock_list.h"
#include "workspace/stocks_frame.h"
#include "workspace/work_log_frame.h"
#include "workspace/work_log_list.h"
#include "workspace/workspace_frames_registration.h"
#include "workspace/workspace_supplies.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kx {
namespace {

using test::Child;

QString Text(const StringGrid& grid, int col, int row) { return FromGb(grid.Cell(col, row)); }

// The column of the stock code and of the work-log and reminder titles.
constexpr int kTextColumn = 2;

std::vector<QString> Messages()
{
    std::vector<QString> texts;
    for (const ui::ShownMessage& m : ui::TakeShownMessages())
        texts.push_back(m.text);
    return texts;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class WorkspaceFrames : public test::LoggedInStandIn {
protected:
    void SetUp() override
    {
        LoggedInStandIn::SetUp();
        if (HasFatalFailure())
            return;
        Channels().Reset();
        RegisterWorkspacePages(host.registry);
        RegisterChannelPages(host.registry);
        RegisterWorkspaceFrames(host.registry);
        SetChannelPageHost(&host);
        host.registry.RunStarted(host);
        ui::TakeShownMessages();
    }
    void TearDown() override
    {
        SetChannelPageHost(nullptr);
        LoggedInStandIn::TearDown();
    }

    template <typename Frame> Frame* Show(PageId page)
    {
        host.ShowPage(page);
        return dynamic_cast<Frame*>(host.Frame(page));
    }
    // Fills the note editor once it is open and presses "确定".
    void AddNoteWhenOpen(const QString& title, const QString& remark = {})
    {
        test::WhenModal([title, remark](QWidget* modal) {
            auto* editor = qobject_cast<TFrmNoteAdd*>(modal);
            if (!editor)
                return;
            Child<QLineEdit>(*editor, "Edit5")->setText(title);
            Child<QPlainTextEdit>(*editor, "Memo1")->setPlainText(remark);
            QTest::mouseClick(Child<QPushButton>(*editor, "btnOK"), Qt::LeftButton);
            if (editor->isVisible())
                editor->reject(); // a refused note must not hang the test
        });
    }
    // A reference-information item of today that is not among the favourites yet.
    int CkzxRowOfNewItem(TframeCKZX& frame)
    {
        if (!QTest::qWaitFor(
                [&] { return !frame.Grid()->Cell(ChannelColumn::Title, 0).empty(); }, 15000))
            return -1;
        const std::vector<TCollect>& favourites = ClientState().user.collectList;
        for (int row = 0; row < frame.Grid()->RowCount(); ++row) {
            const std::optional<InfoItem> item = Channels().ItemOfRow(
                ChannelKind::ckzx, test::TestSession().channels.selected, row);
            if (!item)
                break;
            bool known = false;
            for (const TCollect& f : favourites)
                known = known || f.id == item->id;
            if (!known)
                return row;
        }
        return -1;
    }

    test::FakePageHost host;
};

TEST_F(WorkspaceFrames, StocksAddedThroughTheNoteEditorOpenTheirInformation)
{
    auto* zxg = Show<TframeZXG>(PageId::ZXG);
    ASSERT_TRUE(zxg);
    StringGrid& stocks = *zxg->StockGrid();
    ASSERT_EQ(stocks.RowCount(), 4) << "the demo user's three stocks, loaded at creation";
    EXPECT_EQ(Text(stocks, 2, 1), QStringLiteral("贵州茅台"));

    QString caption;
    test::WhenModal([&caption](QWidget* modal) { caption = modal->windowTitle(); });
    AddNoteWhenOpen(QStringLiteral("  中国人寿  "), QStringLiteral("第一行\n第二行"));
    zxg->btnAddClick();
    EXPECT_EQ(
        caption, QStringLiteral("信息添加(添加股票名称或股票代码,不能同时输入股票名称+代码)"));
    EXPECT_EQ(Messages(), std::vector<QString> {QStringLiteral("您的笔记已经编辑成功!")});
    ASSERT_EQ(stocks.RowCount(), 5);
    EXPECT_EQ(Text(stocks, 2, 4), QStringLiteral("中国人寿"));
    EXPECT_EQ(GbToUtf8(ClientState().user.stockList[3].info), "第一行\r\n第二行");
    EXPECT_TRUE(Child<QLineEdit>(frmNoteAdd(test::TestSession()), "Edit5")->text().isEmpty())
        << "a posted note empties the editor";

    // A click on the tick cell both ticks the stock and lists its information; the remark
    // typed with it shows in the page.
    zxg->sgZxgClickCell(kCheckColumn, 4);
    EXPECT_TRUE(IsTicked(stocks, 4));
    const QString remark = test::WaitForPageText(
        *Child<WebPane>(*zxg, "Swb3")->View()->page(), QStringLiteral("第一行\n第二行"), 15000);
    EXPECT_TRUE(remark.contains(QStringLiteral("第一行\n第二行"))) << remark.toStdString();
    EXPECT_TRUE(remark.startsWith(QStringLiteral("中国人寿"))) << remark.toStdString();
    StringGrid& info = *zxg->InfoGrid();
    ASSERT_GT(info.RowCount(), 2);
    for (int row = 1; row + 1 < info.RowCount(); ++row)
        EXPECT_TRUE(Text(info, 1, row).contains(QStringLiteral("中国人寿"))) << row;
    const TCollect first = zxg->StockItems().front();
    const std::optional<ChannelKind> channel = first.type == 0 ? ChannelKind::tzrl
        : first.type == 1                                      ? ChannelKind::ckzx
                                                               : ChannelKind::qzxx;
    const QString page = QString::fromStdString(
        ContentPageUrl(ClientState().settings.serviceHost, *channel, first.id));

    ClientState().currentCallKind = CallKind::Ckzx;
    zxg->AdsgClickCell(ColumnOf(StockInfoColumn::Title), 1);
    EXPECT_EQ(ClientState().currentCallKind, CallKind::None);
    EXPECT_EQ(Child<WebPane>(*zxg, "Swb3")->Address(), page);
    // the same row again opens nothing; after a reload it opens again
    Child<WebPane>(*zxg, "Swb3")
        ->Navigate(QStringLiteral("http://%1:10021/zxkf.html")
                       .arg(QString::fromStdString(service.Host())));
    zxg->AdsgClickCell(ColumnOf(StockInfoColumn::Title), 1);
    EXPECT_NE(Child<WebPane>(*zxg, "Swb3")->Address(), page);
    zxg->sgZxgClickCell(ColumnOf(StockColumn::Code), 4);
    zxg->AdsgClickCell(ColumnOf(StockInfoColumn::Title), 1);
    EXPECT_EQ(Child<WebPane>(*zxg, "Swb3")->Address(), page);

    // Delete the ticked stock.
    ClientState().user.remindersLoaded = true;
    ui::QueueAnswer(ui::Answer::Ok);
    zxg->btnDeleteClick();
    EXPECT_EQ(stocks.RowCount(), 4);
    EXPECT_FALSE(ClientState().user.remindersLoaded);
    for (int row = 1; row < stocks.RowCount(); ++row)
        EXPECT_NE(Text(stocks, 2, row), QStringLiteral("中国人寿"));

    // A second use of the page does not fetch the list again.
    const int fetches = Count(service.AccessLog(), "getinfo_userstock");
    Show<TframeZXG>(PageId::ZXG);
    EXPECT_EQ(Count(service.AccessLog(), "getinfo_userstock"), fetches);
}

TEST_F(WorkspaceFrames, SearchAndStockRowsEachMeanWhatTheyShow)
{
    auto* zxg = Show<TframeZXG>(PageId::ZXG);
    ASSERT_TRUE(zxg);
    ASSERT_EQ(Text(*zxg->StockGrid(), 2, 2), QStringLiteral("600036"));
    TframeSearch search(host);
    auto stockRowOne = [&] {
        zxg->sgZxgClickCell(ColumnOf(StockColumn::Code), 2);
        return zxg->StockItems().empty() ? TCollect {} : zxg->StockItems().front();
    };
    const TCollect stockItem = stockRowOne();
    search.SearchByInput(QStringLiteral("宁德时代"));
    ASSERT_FALSE(ClientState().user.searchList.empty());
    const TCollect found = ClientState().user.searchList.front();
    ASSERT_NE(found.id, stockItem.id);
    EXPECT_EQ(search.Grid()->Cell(SearchColumn::Title, 1), found.title);

    // Row 1 of the stock's list still opens the stock's item after a search ...
    zxg->AdsgClickCell(ColumnOf(StockInfoColumn::Title), 1);
    const std::optional<ChannelKind> channel = PageChannelOf(stockItem.type);
    ASSERT_TRUE(channel);
    EXPECT_EQ(Child<WebPane>(*zxg, "Swb3")->Address(),
        QString::fromStdString(
            ContentPageUrl(ClientState().settings.serviceHost, *channel, stockItem.id)));

    // ... and row 1 of the search collects the search's item after a stock was listed.
    ASSERT_EQ(stockRowOne().id, stockItem.id);
    search.AdGridClickCell(kCheckColumn, 1);
    search.bsSkinSpeedButton2Click();
    EXPECT_EQ(Messages(), std::vector<QString> {QStringLiteral("您的信息已经收藏成功!")});
    const std::string log = service.AccessLog();
    EXPECT_NE(log.find("addinfo_collect?uid=10001&cpid=1&type=" + std::to_string(found.type)
                  + "&infoid=" + std::to_string(found.id) + " "),
        std::string::npos)
        << log;
}

TEST_F(WorkspaceFrames, ReminderOnAChannelItemIsListedChangedAndDeleted)
{
    auto* ckzx = Show<TframeCKZX>(PageId::CKZX);
    ASSERT_TRUE(ckzx);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !ckzx->Grid()->Cell(ChannelColumn::Title, 0).empty(); }, 15000));
    const std::optional<InfoItem> item
        = Channels().ItemOfRow(ChannelKind::ckzx, test::TestSession().channels.selected, 0);
    ASSERT_TRUE(item);
    ToggleCheck(kCheckColumn, 0, *ckzx->Grid());
    test::WhenModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<TfrmNotice*>(modal))
            QTest::mouseClick(Child<QPushButton>(*dialog, "btnOK"), Qt::LeftButton);
    });
    ckzx->btnSetNoticeClick();
    EXPECT_EQ(Messages().back(), QStringLiteral("您的提醒已经设置成功!"));

    auto* notices = Show<TframeMyNotice>(PageId::MyNotice);
    ASSERT_TRUE(notices);
    StringGrid& grid = *notices->Grid();
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(NoticeColumn::Title, 1), item->title);
    EXPECT_EQ(Text(grid, 3, 1), QStringLiteral("参考资讯"));
    EXPECT_EQ(Text(grid, 5, 1), QStringLiteral("提醒一次"));

    // Change it: every two days until three days on.
    ToggleCheck(kCheckColumn, 1, grid);
    bool presetPopup = false;
    test::WhenModal([&presetPopup](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmNotice*>(modal);
        if (!dialog)
            return;
        presetPopup = Child<QCheckBox>(*dialog, "xpCheckBox3")->isChecked()
            && !Child<QCheckBox>(*dialog, "xpCheckBox1")->isChecked();
        Child<QCheckBox>(*dialog, "xpCheckBox1")->click();
        Child<QSpinBox>(*dialog, "RzEdit1")->setValue(2);
        Child<QComboBox>(*dialog, "xpComboBox1")->setCurrentIndex(3);
        Child<QDateEdit>(*dialog, "RzDateTimePicker3")->setDate(QDate::currentDate().addDays(3));
        QTest::mouseClick(Child<QPushButton>(*dialog, "btnOK"), Qt::LeftButton);
    });
    notices->btnSetNoticeClick();
    EXPECT_TRUE(presetPopup);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_TRUE(Text(grid, 5, 1).endsWith(QStringLiteral("期间,每2天以弹出方式进行提醒")))
        << Text(grid, 5, 1).toStdString();
    EXPECT_NE(service.AccessLog().find("notice_add?uid=10001&type=7&infoid="), std::string::npos);
    EXPECT_EQ(Messages(), std::vector<QString> {QStringLiteral("您的提醒已经设置成功!")});

    // Every use of the page shows the list; a stale list is fetched again.
    const int fetches = Count(service.AccessLog(), "getinfo_notice");
    Show<TframeMyNotice>(PageId::MyNotice);
    EXPECT_EQ(Count(service.AccessLog(), "getinfo_notice"), fetches);
    ClientState().user.remindersLoaded = false;
    Show<TframeMyNotice>(PageId::MyNotice);
    EXPECT_EQ(Count(service.AccessLog(), "getinfo_notice"), fetches + 1);

    // Editing needs exactly one tick.
    notices->btnSetNoticeClick();
    EXPECT_EQ(Messages(), std::vector<QString> {QStringLiteral("需要选择一条进行编辑!")});

    ToggleCheck(kCheckColumn, 1, grid);
    ui::QueueAnswer(ui::Answer::Ok);
    notices->btnDeleteClick();
    EXPECT_EQ(Messages(), std::vector<QString> {QStringLiteral("删除信息，确认？")});
    EXPECT_TRUE(grid.Cell(NoticeColumn::Title, 1).empty());
    EXPECT_TRUE(ClientState().user.noticeList.empty());
}

TEST_F(WorkspaceFrames, CollectedItemsAreListedOpenedAndDeleted)
{
    auto* scj = Show<TframeSCJ>(PageId::SCJ);
    ASSERT_TRUE(scj);
    StringGrid& grid = *scj->Grid();
    ASSERT_EQ(grid.RowCount(), 3) << "the demo user's two favourites";

    auto* ckzx = Show<TframeCKZX>(PageId::CKZX);
    const int row = CkzxRowOfNewItem(*ckzx);
    ASSERT_GE(row, 0);
    const InfoItem item
        = *Channels().ItemOfRow(ChannelKind::ckzx, test::TestSession().channels.selected, row);
    ToggleCheck(kCheckColumn, row, *ckzx->Grid());
    ckzx->btnCollectClick();
    EXPECT_EQ(Messages().back(), QStringLiteral("您的信息已经收藏成功!"));

    Show<TframeSCJ>(PageId::SCJ);
    ASSERT_EQ(grid.RowCount(), 4);
    int itemRow = -1;
    for (int r = 1; r < grid.RowCount(); ++r) {
        if (grid.Cell(CollectColumn::Title, r) == item.title)
            itemRow = r;
    }
    ASSERT_GT(itemRow, 0);
    EXPECT_EQ(Text(grid, 3, itemRow), QStringLiteral("参考资讯"));

    const QString page = QString::fromStdString(
        ContentPageUrl(ClientState().settings.serviceHost, ChannelKind::ckzx, item.id));
    scj->sgSCJListDblClick(itemRow);
    EXPECT_EQ(Child<WebPane>(*scj, "Swb3")->Address(), page);
    EXPECT_EQ(test::TestSession().channels.shownRow, itemRow);

    // Nothing ticked: a message, nothing sent.
    ui::QueueAnswer(ui::Answer::Ok);
    scj->btnDeleteClick();
    EXPECT_EQ(Messages().back(), QStringLiteral("请勾选相应的数据!"));

    scj->sgSCJListClickCell(kCheckColumn, itemRow);
    const int fetches = Count(service.AccessLog(), "getinfo_collect");
    ui::QueueAnswer(ui::Answer::Ok);
    scj->btnDeleteClick();
    EXPECT_EQ(grid.RowCount(), 3) << "the list the delete answered";
    EXPECT_EQ(Count(service.AccessLog(), "getinfo_collect"), fetches) << "no further request";
    EXPECT_FALSE(ClientState().user.favouritesLoaded);
    EXPECT_EQ(test::TestSession().channels.shownRow, -1);
    Show<TframeSCJ>(PageId::SCJ);
    EXPECT_EQ(Count(service.AccessLog(), "getinfo_collect"), fetches + 1)
        << "fetched when next shown";
    EXPECT_EQ(grid.RowCount(), 3);
}

TEST_F(WorkspaceFrames, WorkLogEntriesMoveBothWays)
{
    auto* gzrz = Show<TframeGZRZ>(PageId::GZRZ);
    ASSERT_TRUE(gzrz);
    StringGrid& todo = *gzrz->TodoGrid();
    StringGrid& done = *gzrz->DoneGrid();
    ASSERT_EQ(todo.RowCount(), 3);
    ASSERT_EQ(done.RowCount(), 2);
    EXPECT_EQ(Text(done, 2, 1), QStringLiteral("阅读年度报告摘要"));

    gzrz->sgDbsxClickCell(kCheckColumn, 1);
    gzrz->sgDbsxClickCell(kCheckColumn, 2);
    gzrz->btnDbDoneClick();
    EXPECT_TRUE(todo.Cell(WorkLogColumn::Title, 1).empty()) << "both to-do entries moved";
    EXPECT_EQ(done.RowCount(), 4);
    EXPECT_FALSE(IsTicked(todo, 1));

    gzrz->sgYbsxClickCell(kCheckColumn, 1);
    gzrz->btnYbUndoneClick();
    EXPECT_EQ(todo.RowCount(), 2);
    EXPECT_FALSE(todo.Cell(WorkLogColumn::Title, 1).empty());
    EXPECT_EQ(done.RowCount(), 3);

    // With nothing ticked the move is still sent, without ids.
    gzrz->btnDbDoneClick();
    EXPECT_NE(
        service.AccessLog().find("updateinfo_userinfo?uid=10001&flag=1& 200"), std::string::npos);

    // The done list asks through the standard confirmation dialog.
    gzrz->sgYbsxClickCell(kCheckColumn, 1);
    ui::QueueAnswer(ui::Answer::Ok);
    gzrz->btnYbDeleteClick();
    const std::vector<ui::ShownMessage> asked = ui::TakeShownMessages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("确认"));
    EXPECT_EQ(asked[0].text, QStringLiteral("删除信息，确认？"));
    EXPECT_EQ(done.RowCount(), 2);

    // A to-do entry added through the note editor.
    AddNoteWhenOpen(QStringLiteral("复盘"));
    gzrz->btnDbAddClick();
    EXPECT_EQ(todo.RowCount(), 3);
    EXPECT_EQ(Text(todo, 2, 2), QStringLiteral("复盘"));
    EXPECT_EQ(Messages(), std::vector<QString> {QStringLiteral("您的笔记已经编辑成功!")});
    // an empty title is refused and nothing is sent
    AddNoteWhenOpen(QStringLiteral("   "));
    gzrz->btnYbAddClick();
    EXPECT_EQ(Messages(), std::vector<QString> {QStringLiteral("请输入标题!")});
    EXPECT_EQ(done.RowCount(), 2);
}

// A note or a search word the service cannot store, or longer than it takes (counted in its
// GB2312 bytes), is refused with its words and not sent; the fields keep what was typed. Texts
// right at the limits go through.
TEST_F(WorkspaceFrames, TextsTheServiceCannotTakeAreRefusedUnsent)
{
    auto* gzrz = Show<TframeGZRZ>(PageId::GZRZ);
    ASSERT_TRUE(gzrz);
    const QString titleRule = QStringLiteral("标题不能超过200个字符（一个汉字算2个字符）");
    const QString remarkRule
        = QStringLiteral("备注不能超过4000个字符（一个汉字算2个字符，每次换行算6个字符）");
    const QString lines
        = QString(998, QChar(u'备')) + QStringLiteral("\n") + QString(999, QChar(u'备'));
    const struct {
        QString title, remark, message;
    } notes[] = {
        {QStringLiteral("A😀B"), {}, QStringLiteral("以下字符无法保存：😀")},
        {QStringLiteral("会议"), QStringLiteral("带上😀和🎉，再带😀"),
            QStringLiteral("以下字符无法保存：😀🎉")},
        {QString(201, QLatin1Char('x')), {}, titleRule},
        {QString(101, QChar(u'标')), {}, titleRule}, // 202 bytes in 101 characters
        {QStringLiteral("会议"), QString(2000, QChar(u'备')) + QStringLiteral("x"), remarkRule},
        {QStringLiteral("会议"), lines + QStringLiteral("x"), remarkRule}, // the break is "huiche"
        {QString(100, QChar(u'标')), lines,
            QStringLiteral("您的笔记已经编辑成功!")}, // at both limits
    };
    for (const auto& note : notes) {
        QString title, remark;
        test::WhenModal([&](QWidget* modal) {
            auto* editor = qobject_cast<TFrmNoteAdd*>(modal);
            if (!editor)
                return;
            Child<QLineEdit>(*editor, "Edit5")->setText(note.title);
            Child<QPlainTextEdit>(*editor, "Memo1")->setPlainText(note.remark);
            QTest::mouseClick(Child<QPushButton>(*editor, "btnOK"), Qt::LeftButton);
            title = Child<QLineEdit>(*editor, "Edit5")->text();
            remark = Child<QPlainTextEdit>(*editor, "Memo1")->toPlainText();
            if (editor->isVisible())
                editor->reject();
        });
        const int posted = Count(service.AccessLog(), "/info.php");
        gzrz->btnDbAddClick();
        EXPECT_EQ(Messages(), std::vector<QString> {note.message});
        const bool refused = note.message != QStringLiteral("您的笔记已经编辑成功!");
        EXPECT_EQ(Count(service.AccessLog(), "/info.php"), posted + !refused)
            << note.message.toStdString();
        EXPECT_EQ(title, refused ? note.title : QString());
        EXPECT_EQ(remark, refused ? note.remark : QString());
    }
    const std::vector<TUserInfo>& todo = ClientState().user.todoList;
    EXPECT_TRUE(std::any_of(todo.begin(), todo.end(), [](const TUserInfo& entry) {
        return FromGb(entry.title) == QString(100, QChar(u'标'));
    })) << "the note at the limits was stored";

    TframeSearch search(host);
    const int searches = Count(service.AccessLog(), "getinfo_search");
    const QString searchRule = QStringLiteral("查询条件不能超过200个字符（一个汉字算2个字符）");
    const std::pair<QString, QString> words[] = {
        {QStringLiteral("茅台😀"), QStringLiteral("以下字符无法保存：😀")},
        {QString(201, QLatin1Char('x')), searchRule},
        {QString(101, QChar(u'股')), searchRule},
    };
    for (const auto& [word, message] : words) {
        Child<QLineEdit>(search, "EdtSearchKey")->setText(word);
        search.btnSearchClick();
        EXPECT_EQ(Messages(), std::vector<QString> {message});
        EXPECT_EQ(Child<QLineEdit>(search, "EdtSearchKey")->text(), word);
    }
    EXPECT_EQ(Count(service.AccessLog(), "getinfo_search"), searches);
}

TEST_F(WorkspaceFrames, ToDoTypedOnAnAmericanDesktopKeepsItsTime)
{
    ClientState().dateFormat = DateFormatOf(QLocale(QStringLiteral("en_US")));
    auto* gzrz = Show<TframeGZRZ>(PageId::GZRZ);
    ASSERT_TRUE(gzrz);
    const QDate day = QDate::currentDate().addDays(2);
    test::WhenModal([day](QWidget* modal) {
        auto* editor = qobject_cast<TFrmNoteAdd*>(modal);
        if (!editor)
            return;
        Child<QLineEdit>(*editor, "Edit5")->setText(QStringLiteral("美股开盘"));
        Child<QDateEdit>(*editor, "RzDateTimePicker1")->setDate(day);
        Child<QSpinBox>(*editor, "RzSpinEdit1")->setValue(10);
        Child<QSpinBox>(*editor, "RzSpinEdit2")->setValue(30);
        QTest::mouseClick(Child<QPushButton>(*editor, "btnOK"), Qt::LeftButton);
        if (editor->isVisible())
            editor->reject();
    });
    gzrz->btnDbAddClick();
    EXPECT_EQ(Messages(), std::vector<QString> {QStringLiteral("您的笔记已经编辑成功!")});

    // The service keeps the time typed ...
    const GbString kept = WorkspaceRequest(
        test::TestSession(), command::GetTodo(ClientState().user.uid, ""), {.checkOnline = false})
                              .value_or(GbString());
    EXPECT_NE(kept.find(Utf8ToGb("美股开盘") + "^3^"
                  + day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "kong10:30:00^"),
        GbString::npos)
        << GbToUtf8(kept);
    // ... and the list shows it the desktop's way.
    const StringGrid& todo = *gzrz->TodoGrid();
    int row = -1;
    for (int r = 1; r < todo.RowCount(); ++r) {
        if (Text(todo, 2, r) == QStringLiteral("美股开盘"))
            row = r;
    }
    ASSERT_GT(row, 0);
    const DateTime due = EncodeDateTime(day.year(), day.month(), day.day(), 10, 30, 0);
    EXPECT_EQ(Text(todo, 4, row), FromGb(StandardDateTimeText(due, ClientState().dateFormat)));
    EXPECT_TRUE(
        Text(todo, 4, row).startsWith(QStringLiteral("%1/%2/").arg(day.month()).arg(day.day())));
}

TEST_F(WorkspaceFrames, ListsThatFailedToLoadAreFetchedWhenShownAgain)
{
    ASSERT_TRUE(service.Stop());
    auto* zxg = Show<TframeZXG>(PageId::ZXG);
    auto* gzrz = Show<TframeGZRZ>(PageId::GZRZ);
    ASSERT_TRUE(zxg && gzrz);
    // Each empty list says why it is empty.
    for (const StringGrid* grid : {zxg->StockGrid(), gzrz->TodoGrid(), gzrz->DoneGrid()}) {
        EXPECT_TRUE(grid->Cell(kTextColumn, 1).empty());
        EXPECT_EQ(grid->Notice(), QStringLiteral("列表加载失败：无法连接服务器"));
    }

    ASSERT_TRUE(service.Start()) << service.Error();
    Show<TframeZXG>(PageId::ZXG);
    EXPECT_EQ(zxg->StockGrid()->RowCount(), 4) << "the demo user's three stocks";
    Show<TframeGZRZ>(PageId::GZRZ);
    EXPECT_EQ(gzrz->TodoGrid()->RowCount(), 3);
    EXPECT_EQ(gzrz->DoneGrid()->RowCount(), 2);
    for (const StringGrid* grid : {zxg->StockGrid(), gzrz->TodoGrid(), gzrz->DoneGrid()})
        EXPECT_TRUE(grid->Notice().isEmpty());
    EXPECT_EQ(Text(*gzrz->DoneGrid(), 2, 1), QStringLiteral("阅读年度报告摘要"));

    // Loaded lists are not fetched again by a later use.
    const std::string before = service.AccessLog();
    Show<TframeZXG>(PageId::ZXG);
    Show<TframeGZRZ>(PageId::GZRZ);
    const std::string after = service.AccessLog();
    for (const char* list : {"getinfo_userstock", "getinfo_daiban", "getinfo_yiban"})
        EXPECT_EQ(Count(after, list), Count(before, list)) << list;
}

TEST_F(WorkspaceFrames, FailedWritesKeepWhatTheUserTyped)
{
    auto* gzrz = Show<TframeGZRZ>(PageId::GZRZ);
    auto* ckzx = Show<TframeCKZX>(PageId::CKZX);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !ckzx->Grid()->Cell(ChannelColumn::Title, 0).empty(); }, 15000));
    ToggleCheck(kCheckColumn, 0, *ckzx->Grid());
    test::WhenModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<TfrmNotice*>(modal))
            QTest::mouseClick(Child<QPushButton>(*dialog, "btnOK"), Qt::LeftButton);
    });
    ckzx->btnSetNoticeClick();
    auto* notices = Show<TframeMyNotice>(PageId::MyNotice);
    ASSERT_EQ(notices->Grid()->RowCount(), 2);
    ASSERT_FALSE(notices->Grid()->Cell(NoticeColumn::Title, 1).empty());
    Messages();

    ASSERT_TRUE(service.Stop());

    // The note editor stays open with its fields, and keeps them for the next opening.
    bool stayedOpen = false;
    test::WhenModal([&stayedOpen](QWidget* modal) {
        auto* editor = qobject_cast<TFrmNoteAdd*>(modal);
        if (!editor)
            return;
        Child<QLineEdit>(*editor, "Edit5")->setText(QStringLiteral("明天开会"));
        Child<QPlainTextEdit>(*editor, "Memo1")->setPlainText(QStringLiteral("带上报告"));
        QTest::mouseClick(Child<QPushButton>(*editor, "btnOK"), Qt::LeftButton);
        stayedOpen = editor->isVisible();
        QTest::mouseClick(Child<QPushButton>(*editor, "btnCancel"), Qt::LeftButton);
    });
    ClientState().user.daibanLoaded = true;
    gzrz->btnDbAddClick();
    EXPECT_TRUE(stayedOpen);
    std::vector<ui::ShownMessage> shown = ui::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, ui::Icon::Error);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("无法连接服务器。\n详细信息：")))
        << shown[0].text.toStdString();
    EXPECT_EQ(Child<QLineEdit>(frmNoteAdd(test::TestSession()), "Edit5")->text(),
        QStringLiteral("明天开会"));
    EXPECT_EQ(Child<QPlainTextEdit>(frmNoteAdd(test::TestSession()), "Memo1")->toPlainText(),
        QStringLiteral("带上报告"));
    EXPECT_TRUE(ClientState().user.daibanLoaded) << "the list is not marked stale";

    // The reminder dialog stays open with the values the user chose.
    ToggleCheck(kCheckColumn, 1, *notices->Grid());
    bool dialogKept = false;
    test::WhenModal([&dialogKept](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmNotice*>(modal);
        if (!dialog)
            return;
        Child<QSpinBox>(*dialog, "RzSpinEdit1")->setValue(21);
        Child<QCheckBox>(*dialog, "xpCheckBox2")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(*dialog, "btnOK"), Qt::LeftButton);
        dialogKept = dialog->isVisible() && Child<QSpinBox>(*dialog, "RzSpinEdit1")->value() == 21
            && Child<QCheckBox>(*dialog, "xpCheckBox2")->isChecked();
        dialog->reject();
    });
    notices->btnSetNoticeClick();
    EXPECT_TRUE(dialogKept);
    shown = ui::TakeShownMessages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().icon, ui::Icon::Error);
    EXPECT_FALSE(notices->Grid()->Cell(NoticeColumn::Title, 1).empty());

    // A failed delete or move reports the error and leaves the lists as they were.
    ui::QueueAnswer(ui::Answer::Ok);
    notices->btnDeleteClick();
    shown = ui::TakeShownMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].icon, ui::Icon::Error);
    EXPECT_FALSE(notices->Grid()->Cell(NoticeColumn::Title, 1).empty());
    EXPECT_TRUE(ClientState().user.remindersLoaded);

    gzrz->sgDbsxClickCell(kCheckColumn, 1);
    gzrz->btnDbDoneClick();
    shown = ui::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, ui::Icon::Error);
    EXPECT_FALSE(IsTicked(*gzrz->TodoGrid(), 1)) << "the tick was cleared before the send";
    EXPECT_FALSE(gzrz->TodoGrid()->Cell(WorkLogColumn::Title, 1).empty());
}

// Canned replies from a loopback server: replies that break the rules end each load as its list
// says and crash nothing; long cell texts show whole in tool tips.
class CannedReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.Start();
        TDe& state = ClientState();
        state.commandBase = server.BaseUrl() + "/s/t/cmd.php?http=";
        state.user = TUser {};
        state.user.uid = 7;
        state.dateFormat = DateFormat {"yyyy-M-d", "H:mm:ss"};
        SetOnlineOverride(true);
        ui::TakeShownMessages();
    }
    void TearDown() override
    {
        SetOnlineOverride(std::nullopt);
        server.Stop();
    }
    void Reply(const char* utf8, int status = 200)
    {
        server.SetReply(
            {status, status == 200 ? "OK" : "Internal Server Error", Utf8ToGb(utf8), {}});
    }
    // The icons of the boxes shown since the last call.
    std::vector<ui::Icon> Boxes()
    {
        std::vector<ui::Icon> icons;
        for (const ui::ShownMessage& m : ui::TakeShownMessages())
            icons.push_back(m.icon);
        return icons;
    }

    test::RecordingServer server;
    test::FakePageHost host;
};

TEST_F(CannedReplies, StockIdsThatAreNotNumbersStopTheLoad)
{
    TframeZXG zxg(host);
    Reply("<id>1</id><stockcode>A股</stockcode>|");
    zxg.UserStockList();
    ASSERT_EQ(Text(*zxg.StockGrid(), 2, 1), QStringLiteral("A股"));
    Reply("<id>1x</id><stockcode>B股</stockcode>|");
    zxg.UserStockList();
    EXPECT_EQ(Boxes(), std::vector<ui::Icon> {ui::Icon::Error});
    EXPECT_EQ(Text(*zxg.StockGrid(), 2, 1), QStringLiteral("A股")) << "the grid keeps its rows";

    Reply("<id>1</id><stockcode>A股</stockcode>|");
    zxg.UserStockList();
    Reply("1^abc^标题^2026-1-1|1^2^x^y||");
    zxg.sgZxgClickCell(ColumnOf(StockColumn::Code), 1);
    EXPECT_EQ(Boxes(), std::vector<ui::Icon> {ui::Icon::Error});
    EXPECT_TRUE(zxg.InfoGrid()->Cell(StockInfoColumn::Title, 1).empty());
    // a failed fetch: an empty stock list and no message
    Reply("oops", 500);
    zxg.UserStockList();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(zxg.StockGrid()->RowCount(), 2);
    EXPECT_TRUE(zxg.StockGrid()->Cell(StockColumn::Code, 1).empty());
}

TEST_F(CannedReplies, ListsOfTheOtherFrames)
{
    TframeMyNotice notices(host);
    TframeSCJ favourites(host);
    TframeGZRZ worklog(host);
    TUser& user = ClientState().user;
    struct Case {
        const char* reply;
        std::function<void()> load;
        std::function<const StringGrid&()> grid;
        bool* loaded;
        bool errorBox;
    };
    const Case cases[] = {
        // a reminder record of fewer than six fields empties the list, without a message
        {"1^1^2026-1-1^1^0^2026-1-1^2026-1-2^0^1^a^2026-1-1|2^1^2026-1-1|",
            [&] { notices.NoticeList(); }, [&]() -> const StringGrid& { return *notices.Grid(); },
            &user.remindersLoaded, false},
        {"x^1^2026-1-1^1^0^2026-1-1^2026-1-2^0^1^a^2026-1-1|", [&] { notices.NoticeList(); },
            [&]() -> const StringGrid& { return *notices.Grid(); }, &user.remindersLoaded, true},
        {"2080051^one^中国人寿^2026-1-1|", [&] { favourites.CollectList(); },
            [&]() -> const StringGrid& { return *favourites.Grid(); }, &user.favouritesLoaded,
            true},
        {"2080051^1^中国人寿|", [&] { favourites.CollectList(); },
            [&]() -> const StringGrid& { return *favourites.Grid(); }, &user.favouritesLoaded,
            true},
        {"1^a^3|", [&] { worklog.DaiBanList(); },
            [&]() -> const StringGrid& { return *worklog.TodoGrid(); }, &user.daibanLoaded, true},
        {"1^a^x^2026-1-1^2026-1-1||", [&] { worklog.YiBanList(); },
            [&]() -> const StringGrid& { return *worklog.DoneGrid(); }, &user.yibanLoaded, true},
    };
    for (const Case& c : cases) {
        *c.loaded = false;
        Reply(c.reply);
        c.load();
        EXPECT_EQ(Boxes().size(), c.errorBox ? 1u : 0u) << c.reply;
        EXPECT_EQ(c.grid().RowCount(), 2) << c.reply;
        EXPECT_TRUE(c.grid().Cell(kTextColumn, 1).empty()) << c.reply;
        if (c.errorBox) {
            EXPECT_FALSE(*c.loaded) << "an unreadable list is fetched again: " << c.reply;
        }
    }
}

TEST_F(CannedReplies, LongTitlesAndTimesShowWhole)
{
    // A favourite's title of several lines shows all of them.
    TframeSCJ favourites(host);
    favourites.resize(1000, 600);
    favourites.show();
    std::string title;
    for (int i = 0; i < 6; ++i)
        title += "关于召开年度股东大会的通知";
    Reply(("2080051^1^" + title + "^2026-1-1|").c_str());
    favourites.CollectList();
    ASSERT_EQ(Text(*favourites.Grid(), 2, 1), QString::fromStdString(title));
    const QFontMetrics metrics = Child<ItemGridView>(favourites, "sgSCJList")->fontMetrics();
    const int column = Child<ItemGridView>(favourites, "sgSCJList")->columnWidth(2);
    ASSERT_GT(metrics.horizontalAdvance(QString::fromStdString(title)), 3 * column)
        << "the title takes more than three lines";
    EXPECT_GE(
        Child<ItemGridView>(favourites, "sgSCJList")->rowHeight(0), 4 * metrics.lineSpacing());

    // The stock information grid shows its time column whole beside an empty page.
    TframeZXG zxg(host);
    zxg.resize(1000, 600);
    zxg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&zxg));
    Reply("<id>1</id><stockcode>A股</stockcode>|");
    zxg.UserStockList();
    Reply("1^2^标题^2026-12-13kong14:05:00||");
    zxg.sgZxgClickCell(ColumnOf(StockColumn::Code), 1);
    ASSERT_FALSE(Text(*zxg.InfoGrid(), 3, 1).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return Child<ItemGridView>(zxg, "Adsg")->horizontalScrollBar()->maximum() == 0;
    })) << "nothing to scroll sideways";
    const QRect time = Child<ItemGridView>(zxg, "Adsg")->visualRect(zxg.InfoGrid()->IndexOf(3, 1));
    EXPECT_LE(time.right(), Child<ItemGridView>(zxg, "Adsg")->viewport()->width());
}

TEST_F(CannedReplies, ErrorBoxesQuoteTheServiceTextReadably)
{
    TframeZXG zxg(host);
    TframeMyNotice notices(host);
    TframeSCJ favourites(host);
    TframeGZRZ worklog(host);
    TUser& user = ClientState().user;
    struct Case {
        const char* reply;
        const char* quoted; // the service's text the box must show
        std::function<void()> load;
    };
    const Case cases[] = {
        {"<id>一号</id><stockcode>A股</stockcode>|", "一号", [&] { zxg.UserStockList(); }},
        {"类^2^标题^2026-1-1kong09:30:00||", "类",
            [&] { zxg.sgZxgClickCell(ColumnOf(StockColumn::Code), 1); }},
        {"四^1^2026-1-1^1^0^2026-1-1^2026-1-2^0^1^a^2026-1-1|", "四",
            [&] { notices.NoticeList(); }},
        {"二^1^中国人寿^2026-1-1|", "二", [&] { favourites.CollectList(); }},
        {"1^待办^三类^2026-1-1^2026-1-1||", "三类", [&] { worklog.DaiBanList(); }},
    };
    Reply("<id>1</id><stockcode>A股</stockcode>|");
    zxg.UserStockList(); // a stock to click for its information
    for (const Case& c : cases) {
        user.remindersLoaded = user.favouritesLoaded = user.daibanLoaded = false;
        Reply(c.reply);
        c.load();
        const std::vector<ui::ShownMessage> shown = ui::TakeShownMessages();
        ASSERT_EQ(shown.size(), 1u) << c.reply;
        EXPECT_EQ(shown[0].icon, ui::Icon::Error);
        EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8(c.quoted)))
            << shown[0].text.toStdString();
        EXPECT_FALSE(shown[0].text.contains(QChar::ReplacementCharacter))
            << shown[0].text.toStdString();
    }
}

TEST_F(CannedReplies, CutOffCellTextsShowWholeInToolTips)
{
    TframeMyNotice notices(host);
    notices.resize(700, 400); // the plan wraps in what is left, and that is too little here
    notices.show();
    Reply("1^1^2026-1-1kong09:30:00^1^1^2026-1-1kong09:30:00^2026-2-1^4^1^短^2026-1-1|");
    notices.NoticeList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notices));
    const QString plan = Text(*notices.Grid(), 5, 1);
    ASSERT_TRUE(plan.endsWith(QStringLiteral("方式进行提醒")));
    QTableView* view = Child<ItemGridView>(notices, "sgMyNoticeList");
    auto tipAt = [view](int col) {
        const QRect cell = view->visualRect(view->model()->index(0, col));
        QHelpEvent help(
            QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_TRUE(tipAt(5).contains(plan)) << "the plan text is wider than its column";
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    EXPECT_TRUE(tipAt(2).isEmpty()) << "a short title fits";
}

} // namespace
} // namespace kx
