// Reading when the service cannot be reached: the offline copies themselves (names without
// credentials, the user's own folder, the size bound), and through the real frames a day's
// investment-calendar list and an opened page, and the workspace lists, that stay readable,
// marked as offline, while the stand-in is stopped, and are replaced once it answers again;
// changes are refused meanwhile.
#include "channels/channel_grid.h"
#include "channels/channel_lists.h"
#include "channels/investment_calendar_frame.h"
#include "child_control.h"
#include "core/client_state.h"
#include "core/offline_cache.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "logged_in_frames.h"
#include "page_text.h"
#include "service/channel_addresses.h"
#include "web/service_page_view.h"
#include "web/web_pane.h"
#include "widgets/offline_bar.h"
#include "workspace/stocks_frame.h"
#include "workspace/work_log_frame.h"
#include "workspace/work_log_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sys/stat.h>

namespace kx {
namespace {

using test::Child;

int Mode(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : -1;
}

TEST(OfflineCopies, AreNamedWithoutCredentialsOrSessionKeys)
{
    const std::string base = "http://127.0.0.1:10011/balance.php?http=shttp.getinfo_notice";
    struct Case {
        std::string a, b;
        bool same;
    };
    const std::vector<Case> cases = {
        {base + "?uid=7%26date=2026-12-13", base + "?uid=8%26date=2026-12-13", true},
        {"http://u:secret@h:10021/content/xml/tzrl/20261213.xml",
            "http://h:10021/content/xml/tzrl/20261213.xml", true},
        {"http://h/a.php?ua=demo&pw=demo123&sn=abc&day=1", "http://h/a.php?day=1", true},
        {"http://h/a.php?session=1&token=2&day=1", "http://h/a.php?day=1&sid=9", true},
        {"http://h:10021/content/xml/tzrl/20261213.xml",
            "http://h:10021/content/xml/tzrl/20261214.xml", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(OfflineCache::KeyOf(c.a) == OfflineCache::KeyOf(c.b), c.same);
        for (const char* secret : {"demo123", "secret", "uid=", "ua=", "token"})
            EXPECT_EQ(OfflineCache::StrippedAddress(c.a).find(secret), std::string::npos);
    }
    EXPECT_NE(OfflineCache::KeyOf(base, "alice"), OfflineCache::KeyOf(base, "bob"));
}

TEST(OfflineCopies, StayPrivateAndBoundedOldestFirst)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("kestrix"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadOther | QFileDevice::ExeOther));
    OfflineCache cache(folder, 3500);
    const std::string body(1000, 'x');
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(cache.Store("http://h/" + std::to_string(i), body + std::to_string(i)));
        QTest::qWait(30); // distinct modification times
    }
    EXPECT_EQ(Mode(folder), 0700);
    std::set<bool> kept;
    for (int i = 0; i < 5; ++i) {
        const std::optional<OfflineCopy> copy = cache.Find("http://h/" + std::to_string(i));
        EXPECT_EQ(copy.has_value(), i >= 2) << i;
        if (copy) {
            EXPECT_EQ(copy->body, body + std::to_string(i));
            EXPECT_TRUE(
                QDateTime::fromString(copy->fetched, QStringLiteral("yyyy-MM-dd HH:mm")).isValid());
        }
    }
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        EXPECT_EQ(Mode(folder + QLatin1Char('/') + name), 0600) << name.toStdString();
        EXPECT_EQ(name.size(), 64) << "a hash, no address";
    }
}

class OfflineReading : public test::LoggedInFrames {
protected:
    void SetUp() override
    {
        SetContentCacheFolder(cacheRoot.filePath(QStringLiteral("kestrix")));
        LoggedInFrames::SetUp();
    }
    void TearDown() override
    {
        LoggedInFrames::TearDown();
        SetContentCacheFolder(QStringLiteral("/proc/kx-no-cache"));
    }

    QTemporaryDir cacheRoot;
};

// The text of the page the browser shows.
QString PageText(QWebEngineView& view)
{
    const std::optional<QString> text = test::PageText(*view.page());
    EXPECT_TRUE(text.has_value()) << "the page did not answer";
    return text.value_or(QString());
}

// Where each picture of the page comes from (its scheme) and whether it shows: "data:>0" for
// one picture written into the page that is drawn.
QString PictureWidths(QWebEngineView& view)
{
    return test::Evaluate(*view.page(),
        QStringLiteral("Array.from(document.images).map(function (i) {"
                       "  return i.src.split(':')[0] + ':' + (i.naturalWidth > 0 ? '>0' : '0');"
                       "}).join(' ')"))
        .toString();
}

TEST_F(OfflineReading, TheServicePanelShowsItsCopyOrALineOfOursWhileTheServiceIsDown)
{
    ServicePageView panel;
    panel.setFixedSize(174, 30);
    panel.show();
    const QUrl address(QStringLiteral("http://")
        + QString::fromStdString(ClientState().settings.serviceHost)
        + QStringLiteral(":10021/zxkf.html"));
    auto load = [&](const QUrl& url) {
        QSignalSpy finished(&panel, &ServicePageView::pageFinished);
        panel.Navigate(url);
        EXPECT_TRUE(finished.wait(20000));
        return finished.count() > 0 && finished.first().first().toBool();
    };
    ASSERT_TRUE(load(address));
    const QString online = PageText(*panel.View());
    ASSERT_TRUE(online.contains(QStringLiteral("资讯已更新"))) << online.toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ContentCache().Find(address.toString().toStdString()).has_value(); }, 10000));

    ASSERT_TRUE(service.Stop());
    struct Case {
        QUrl url;
        QString shown;
    };
    const Case cases[] = {
        {address, online}, // the copy of the page shown before
        {QUrl(address.toString() + QStringLiteral("?never=1")), QStringLiteral("服务暂时无法连接")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.url));
        ASSERT_TRUE(QTest::qWaitFor([&] { return PageText(*panel.View()) == c.shown; }, 20000))
            << PageText(*panel.View()).toStdString();
        EXPECT_EQ(panel.View()->url(), c.url) << "the next reload asks for the page itself";
    }
}

TEST_F(OfflineReading, ADayBrowsedStaysReadableWhileTheServiceIsDown)
{
    TframeTZRL frame(host);
    frame.resize(1100, 700);
    frame.show();
    StringGrid& grid = *frame.Grid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.Cell(kTitleColumn, 0).empty(); }, 15000));
    const GbString title = grid.Cell(kTitleColumn, 0);
    const int rows = grid.RowCount();
    const OfflineBar& lblOffline = *Child<OfflineBar>(frame, "lblOffline");
    WebPane& swb1 = *Child<WebPane>(frame, "Swb1");
    const ItemGridView& sgDB = *Child<ItemGridView>(frame, "sgDB");
    EXPECT_TRUE(lblOffline.isHidden());

    const std::optional<RowItem> item = grid.Item(0);
    ASSERT_TRUE(item);
    const QString page = QString::fromStdString(
        ContentPageUrl(ClientState().settings.serviceHost, ChannelKind::tzrl, item->id));
    auto openFirstRow = [&] {
        QSignalSpy loaded(swb1.View(), &QWebEngineView::loadFinished);
        const QRect cell = sgDB.visualRect(grid.IndexOf(kTitleColumn, 0));
        QTest::mouseClick(sgDB.viewport(), Qt::LeftButton, {}, cell.center());
        return QTest::qWaitFor([&] { return swb1.Address() == page; }, 15000)
            && (loaded.count() > 0 || loaded.wait(15000));
    };
    ASSERT_TRUE(openFirstRow());
    const QString onlineText = PageText(*swb1.View());
    ASSERT_TRUE(onlineText.contains(QString::fromStdString(GbToUtf8(title))));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ContentCache().Find(page.toStdString()).has_value(); }, 10000));

    ASSERT_TRUE(service.Stop());
    frame.btnRefClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lblOffline.isHidden(); }, 20000))
        << "the list comes from its copy";
    EXPECT_TRUE(lblOffline.text().startsWith(QStringLiteral("离线内容，获取于 20")))
        << lblOffline.text().toStdString();
    EXPECT_EQ(grid.RowCount(), rows);
    EXPECT_EQ(grid.Cell(kTitleColumn, 0), title);

    QSignalSpy copyShown(swb1.View(), &QWebEngineView::loadFinished);
    openFirstRow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !swb1.OfflineLine()->isHidden(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copyShown.count() >= 2; }, 20000));
    EXPECT_EQ(swb1.OfflineLine()->text(), lblOffline.text());
    EXPECT_TRUE(PageText(*swb1.View()).contains(QString::fromStdString(GbToUtf8(title))));
    // the copy carries its pictures: the banner shows with the server gone
    EXPECT_EQ(PictureWidths(*swb1.View()).toStdString(), "data:>0");

    // No copy holds the credentials; the folder is the user's alone.
    const QString folder = ContentCache().Folder();
    EXPECT_EQ(Mode(folder), 0700);
    for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
        const QString file = it.next();
        EXPECT_EQ(Mode(file), 0600);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("demo123"));
    }

    ASSERT_TRUE(service.Restart()) << service.Error();
    frame.btnRefClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lblOffline.isHidden(); }, 20000))
        << "the next load replaces the copy";
    EXPECT_EQ(grid.Cell(kTitleColumn, 0), title);
    ASSERT_TRUE(openFirstRow());
    EXPECT_TRUE(swb1.OfflineLine()->isHidden());
}

// A frame's browser hidden behind another page gives its page back to the web engine and shows
// it again, as it was, when its frame comes back: a page from the service, and its offline copy
// under the line that says from when. From the moment the frame is shown again until the page
// is drawn again, a picture of the page covers the browser (no white browser in between). While
// the whole window is hidden nothing is given back.
TEST_F(OfflineReading, AHiddenFramesPageComesBackAsItWas)
{
    QStackedWidget pages;
    auto* frame = new TframeTZRL(host);
    auto* other = new QWidget;
    pages.addWidget(frame);
    pages.addWidget(other);
    pages.resize(1100, 700);
    pages.show();
    StringGrid& grid = *frame->Grid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.Cell(kTitleColumn, 0).empty(); }, 15000));
    const QString title = QString::fromStdString(GbToUtf8(grid.Cell(kTitleColumn, 0)));
    const std::optional<RowItem> item = grid.Item(0);
    ASSERT_TRUE(item);
    const QString page = QString::fromStdString(
        ContentPageUrl(ClientState().settings.serviceHost, ChannelKind::tzrl, item->id));
    WebPane& swb1 = *Child<WebPane>(*frame, "Swb1");
    QWebEngineView* view = swb1.View();
    auto state = [&] { return view->page()->lifecycleState(); };

    // Each stage: how the row's page is opened, and whether it shows as an offline copy.
    struct Stage {
        const char* name;
        bool serviceDown;
    };
    for (const Stage stage : {Stage {"from the service", false}, Stage {"its copy", true}}) {
        SCOPED_TRACE(stage.name);
        if (stage.serviceDown) {
            ASSERT_TRUE(service.Stop());
        }
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        swb1.Navigate(page);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return loaded.count() >= (stage.serviceDown ? 2 : 1); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ContentCache().Find(page.toStdString()).has_value(); }, 10000));
        ASSERT_EQ(swb1.OfflineLine()->isHidden(), !stage.serviceDown);
        const QString line = swb1.OfflineLine()->text();
        const QString text = PageText(*view);
        ASSERT_TRUE(text.contains(title)) << text.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return test::Drawn(*view); }, 10000));

        // the whole window hidden (in the tray): the page stays
        pages.hide();
        QCoreApplication::processEvents();
        EXPECT_EQ(state(), QWebEnginePage::LifecycleState::Active);
        pages.show();

        pages.setCurrentWidget(other);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return state() == QWebEnginePage::LifecycleState::Discarded; }, 10000));
        loaded.clear();
        pages.setCurrentWidget(frame);
        EXPECT_TRUE(swb1.Covered()) << "the picture, before any event is handled";
        ASSERT_TRUE(loaded.wait(20000)) << "the page comes back";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !swb1.Covered(); }, 10000));
        EXPECT_TRUE(loaded.first().first().toBool()) << "in one load, the one it showed";
        EXPECT_EQ(state(), QWebEnginePage::LifecycleState::Active);
        EXPECT_EQ(PageText(*view), text);
        EXPECT_EQ(swb1.OfflineLine()->isHidden(), !stage.serviceDown);
        EXPECT_EQ(swb1.OfflineLine()->text(), line);
        EXPECT_EQ(view->url(), QUrl(page));
    }
}

// A hidden browser is given back only with a picture to cover it when shown again: one whose
// picture shows nothing (a page all of one colour) keeps its page. A page given back comes back
// scrolled where it was left.
TEST_F(OfflineReading, AHiddenBrowserKeepsAPageWithoutAPictureAndAGivenBackOneItsPlace)
{
    QStackedWidget pages;
    auto* pane = new WebPane;
    auto* other = new QWidget;
    pages.addWidget(pane);
    pages.addWidget(other);
    pages.resize(800, 600);
    pages.show();
    QWebEngineView* view = pane->View();
    struct Case {
        const char* html;
        QWebEnginePage::LifecycleState hidden;
    };
    const Case cases[] = {
        {"<html><body></body></html>", QWebEnginePage::LifecycleState::Active},
        {"<html><body><h1>资讯</h1><p style='height:3000px'>一</p><p>二</p></body></html>",
            QWebEnginePage::LifecycleState::Discarded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        pages.setCurrentWidget(pane);
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->setHtml(QString::fromUtf8(c.html));
        ASSERT_TRUE(loaded.wait(10000));
        const bool givenBack = c.hidden == QWebEnginePage::LifecycleState::Discarded;
        if (givenBack) {
            view->page()->runJavaScript(
                QStringLiteral("window.scrollTo(0, 1200)"), QWebEngineScript::ApplicationWorld);
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->page()->scrollPosition().y() > 0; }));
            ASSERT_TRUE(QTest::qWaitFor([&] { return test::Drawn(*view); }, 10000));
        }
        const QPointF place = view->page()->scrollPosition();
        pages.setCurrentWidget(other);
        // the decision is taken once the hiding is over, in the next turn of the event loop
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(view->page()->lifecycleState(), c.hidden);
        if (givenBack) {
            loaded.clear();
            pages.setCurrentWidget(pane);
            ASSERT_TRUE(loaded.wait(10000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->Covered(); }, 10000));
            EXPECT_EQ(view->page()->scrollPosition(), place) << "once the picture is gone";
        }
    }
}

TEST_F(OfflineReading, WorkspaceListsShowTheirLastContentAndRefuseChanges)
{
    TframeZXG zxg(host);
    TframeGZRZ gzrz(host);
    TUser& user = ClientState().user;
    auto load = [&] {
        user.stocksLoaded = user.daibanLoaded = user.yibanLoaded = false; // as after a new start
        zxg.UserStockList();
        gzrz.DaiBanList();
        gzrz.YiBanList();
    };
    load();
    const int stocks = zxg.StockGrid()->RowCount();
    const GbString done = gzrz.DoneGrid()->Cell(WorkLogColumn::Title, 1);
    ASSERT_GT(stocks, 1);
    ASSERT_FALSE(done.empty());
    OfflineBar* const zxgOffline = Child<OfflineBar>(zxg, "lblOffline");
    OfflineBar* const gzrzOffline = Child<OfflineBar>(gzrz, "lblOffline");
    EXPECT_TRUE(zxgOffline->isHidden());

    ASSERT_TRUE(service.Stop());
    load();
    EXPECT_EQ(zxg.StockGrid()->RowCount(), stocks);
    EXPECT_EQ(gzrz.DoneGrid()->Cell(WorkLogColumn::Title, 1), done);
    for (OfflineBar* line : {zxgOffline, gzrzOffline}) {
        EXPECT_FALSE(line->isHidden());
        EXPECT_TRUE(line->text().startsWith(QStringLiteral("离线内容，获取于 ")));
    }
    ui::TakeShownMessages();
    for (const auto& change : std::vector<std::function<void()>> {[&] { zxg.btnDeleteClick(); },
             [&] { zxg.btnAddClick(); }, [&] { gzrz.btnDbDoneClick(); },
             [&] { gzrz.btnYbDeleteClick(); }}) {
        change();
        const std::vector<ui::ShownMessage> shown = ui::TakeShownMessages();
        ASSERT_EQ(shown.size(), 1u) << "refused with one message, nothing asked or queued";
        EXPECT_TRUE(shown.front().text.contains(QStringLiteral("离线内容")));
    }

    ASSERT_TRUE(service.Restart()) << service.Error();
    load();
    EXPECT_TRUE(zxgOffline->isHidden());
    EXPECT_TRUE(gzrzOffline->isHidden());
    EXPECT_EQ(zxg.StockGrid()->RowCount(), stocks);
}

} // namespace
} // namespace kx
