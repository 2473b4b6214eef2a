// The link click filter in a browser the channels code does not own: a left press on a link
// element goes to FollowLink and the browser stays; a press on bold text inside a link passes
// through and the browser follows the link itself; no context menu reaches the page.
#include "channel_fixture.h"
#include "channels/channel_links.h"
#include "fake_page_host.h"
#include "web/link_click_filter.h"
#include "web/web_pages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest/QTest>

namespace kx {
namespace {

class LinkFilter : public test::ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        SetChannelPageHost(&host);
        SetTipWindowCloser([this] { ++tipCloses; });
        ClientState().appDir = std::string(KX_BIN_DIR) + "/";
        ClientState().currentCallKind = CallKind::OutsidePage;
        view.resize(600, 400);
        PrepareWebView(&view);
        LinkClickFilter(&view);
        view.show();
    }
    void TearDown() override
    {
        SetTipWindowCloser(nullptr);
        SetChannelPageHost(nullptr);
        ChannelTest::TearDown();
    }

    QVariant Evaluate(const QString& script)
    {
        QVariant result;
        bool done = false;
        view.page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        QTest::qWaitFor([&] { return done; }, 10000);
        return result;
    }
    QPoint CentreOf(const QString& id)
    {
        const QVariantList box = Evaluate(
            QStringLiteral(
                "(function(){var r=document.getElementById('%1')"
                ".getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                .arg(id))
                                     .toList();
        return box.size() == 2 ? QPoint(box[0].toInt(), box[1].toInt()) : QPoint();
    }
    void Press(const QString& id, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* target = view.focusProxy() ? view.focusProxy() : &view;
        QTest::mouseClick(target, button, {}, CentreOf(id));
    }

    test::FakePageHost host;
    QWebEngineView view;
    int tipCloses = 0;
};

TEST_F(LinkFilter, LinkElementsGoToFollowLinkNestedElementsPassThrough)
{
    const std::string base = "http://" + server.Host() + ":10021/content/html/jchg/";
    server.Set("/content/html/jchg/2.html", "<html><body>two</body></html>", "text/html");
    const std::string body = "<a id='plain' href='" + base
        + "1.html' style='display:block;height:40px'>plain</a>"
          "<a id='nested' href='"
        + base
        + "2.html' style='display:block;height:40px'>"
          "<b id='bold' style='display:block;height:40px'>bold</b></a>"
          "<p id='text' style='height:40px'>text</p>"
          "<script>window.downs=0;window.menus=0;"
          "document.addEventListener('mousedown',function(){window.downs++;});"
          "document.addEventListener('contextmenu',function(){window.menus++;});</script>";
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    ShowInfoPage("links", body, &view);
    ASSERT_TRUE(loaded.wait(20000));
    const QUrl page = view.url();

    Press(QStringLiteral("plain"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.openedSiteLinks.isEmpty(); }, 10000));
    EXPECT_EQ(host.openedSiteLinks, QStringList {QString::fromStdString(base + "1.html")});
    EXPECT_EQ(tipCloses, 1);
    EXPECT_EQ(Evaluate(QStringLiteral("window.downs")).toInt(), 0) << "the page never saw it";

    Press(QStringLiteral("text"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Evaluate(QStringLiteral("window.downs")).toInt() == 1; }, 5000));
    Press(QStringLiteral("text"), Qt::RightButton);
    QTest::qWait(200);
    EXPECT_EQ(Evaluate(QStringLiteral("window.menus")).toInt(), 0);
    EXPECT_EQ(view.contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(view.url(), page);

    Press(QStringLiteral("bold"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view.url().toString() == QString::fromStdString(base + "2.html"); }, 15000));
    EXPECT_EQ(host.openedSiteLinks.size(), 1) << "the nested press was not taken as a link";
    EXPECT_EQ(tipCloses, 1);
}

TEST_F(LinkFilter, BuiltPagesReachNoLocalFileOutsideTheProgramFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString outsidePath = outside.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(picture.save(outsidePath));
    const std::string body = "<img id='inside' src='images/022.jpg'>"
                             "<img id='outside' src='file://"
        + outsidePath.toStdString() + "'>";
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    ShowInfoPage("files", body, &view);
    ASSERT_TRUE(loaded.wait(20000));
    auto width = [&](const char* id) {
        return Evaluate(
            QStringLiteral("document.getElementById('%1').naturalWidth").arg(QLatin1String(id)))
            .toInt();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return width("inside") > 0; }, 10000))
        << "the program's pictures";
    EXPECT_EQ(width("outside"), 0);
}

TEST_F(LinkFilter, BuiltPagesShowThePicturesOfAProgramFolderWithChineseInItsPath)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(QStringLiteral("股票 软件/"));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("images")));
    for (const char* name : {"022.jpg", "011_01.jpg", "011_02.jpg", "011_03.jpg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KX_BIN_DIR "/images/") + QLatin1String(name),
            program + QStringLiteral("images/") + QLatin1String(name)));
    ClientState().appDir = program.toStdString();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    ShowInfoPage("t", "", &view);
    ASSERT_TRUE(loaded.wait(20000));
    const QString shown = QStringLiteral("Array.prototype.filter.call(document.images, "
                                         "function(i){return i.naturalWidth>0;}).length");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Evaluate(shown).toInt() == 4; }, 10000))
        << Evaluate(shown).toInt() << " of the 4 pictures shown";
}

} // namespace
} // namespace kx
