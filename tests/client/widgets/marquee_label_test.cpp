// The scrolling status line steps only while it can be seen: not while its window is hidden
// (in the tray) or minimised, nor while it sits on a page that is not shown; it goes on when it
// can be seen again. Runs on the offscreen platform; marquee_cover_test.cpp covers the window
// with another one on a real X server.

#include "widgets/marquee_label.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

using kx::MarqueeLabel;

namespace {

enum class Away { Hidden, Minimised, PageNotShown };

// A status bar of its own look: a gradient from top to bottom, as the main window's has.
class Strip final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor(0xf4, 0x60, 0x20));
        shade.setColorAt(1, QColor(0x20, 0x60, 0xf4));
        p.fillRect(rect(), shade);
    }
};

} // namespace

Q_DECLARE_METATYPE(Away)

class MarqueeLabelTest : public QObject {
    Q_OBJECT

private slots:
    // The pane paints all of itself: where there is no text it shows what its parent paints
    // beneath it, as if it were not there.
    void showsWhatItsParentPaintsBeneathIt()
    {
        Strip strip;
        strip.resize(400, 30);
        auto* marquee = new MarqueeLabel(&strip);
        marquee->setGeometry(120, 6, 200, 18);
        marquee->setText(
            QStringLiteral("国内首款前瞻资讯平台")); // enters from the right: not in yet
        const QImage with = strip.grab().toImage();
        marquee->hide();
        const QImage without = strip.grab().toImage();
        QCOMPARE(with, without);
    }

    void stepsOnlyWhileItCanBeSeen_data()
    {
        QTest::addColumn<Away>("away");
        QTest::newRow("window hidden in the tray") << Away::Hidden;
        QTest::newRow("window minimised") << Away::Minimised;
        QTest::newRow("page not shown") << Away::PageNotShown;
    }

    void stepsOnlyWhileItCanBeSeen()
    {
        QFETCH(Away, away);
        QWidget window;
        auto* pages = new QStackedWidget(&window);
        auto* page = new QWidget(pages);
        auto* other = new QWidget(pages);
        pages->addWidget(page);
        pages->addWidget(other);
        auto* marquee = new MarqueeLabel(page);
        marquee->setText(QStringLiteral("客服热线：400-000-2010    国内首款前瞻资讯平台"));
        marquee->setScrollDelay(30);
        (new QVBoxLayout(page))->addWidget(marquee);
        (new QVBoxLayout(&window))->addWidget(pages);
        window.resize(300, 40);
        QVERIFY(!marquee->isScrolling()); // not before it is shown

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(marquee->isScrolling());
        QCOMPARE(marquee->scrollDelay(), 30);
        // It really moves: the text is somewhere else a few steps later.
        const QImage first = marquee->grab().toImage();
        QTRY_VERIFY_WITH_TIMEOUT(marquee->grab().toImage() != first, 3000);

        switch (away) {
        case Away::Hidden:
            window.hide();
            break;
        case Away::Minimised:
            window.showMinimized();
            break;
        case Away::PageNotShown:
            pages->setCurrentWidget(other);
            break;
        }
        QTRY_VERIFY(!marquee->isScrolling());

        switch (away) {
        case Away::Hidden:
            window.show();
            break;
        case Away::Minimised:
            window.showNormal();
            break;
        case Away::PageNotShown:
            pages->setCurrentWidget(page);
            break;
        }
        QTRY_VERIFY(marquee->isScrolling());
        QCOMPARE(marquee->scrollDelay(), 30);
    }
};

QTEST_MAIN(MarqueeLabelTest)
#include "marquee_label_test.moc"
