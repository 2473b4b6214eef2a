// The calculator window driven as a user drives it: key events into the fields, clicks on the
// check boxes and buttons.

#include "error_box.h"
#include "flat_float.h"
#include "form2.h"
#include "main_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <vector>

using kx::ErrorBox;
using kx::ErrorBoxContent;
using kx::TFlatFloat;
using kx::TMainFrm;

class PendrixWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void decimalFieldRefusesOtherCharacters();
    void decimalFieldReshowsValueOnLeaving_data();
    void decimalFieldReshowsValueOnLeaving();
    void decimalFieldStepsByHundredth();
    void checkBoxesEnableInputsAndMoveFocus();
    void shanghaiExampleAndClearedDividendStillCounts();
    void shenzhenExampleWithItsOwnGroup();
    void halfCentShownRoundedUp();
    void resultBoxShowsItsTextBoldAtSixteenPixels();
    void zeroBaseShowsErrorBoxAndKeepsResult();
    void errorBoxButtonSaysQueDing();
    void formulaWindowShowsBesideAndHides();

private:
    template <typename W> W* Control(const char* name)
    {
        W* widget = m_frm->findChild<W*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    TFlatFloat* Field(const char* name) { return Control<TFlatFloat>(name); }

    // Focuses the widget as a click would, clears it and types.
    void TypeInto(QWidget* widget, const QString& text);
    void TypeIntoSpinner(const char* name, const QString& text);
    // Clicks a check box or radio button on its indicator, a push button in its middle.
    void Click(QAbstractButton* button);
    void Compute() { Click(Control<QToolButton>("SpeedButton1")); }
    QString Result() { return Control<QLineEdit>("RzEdit3")->text(); }
    void EnterMemoScheme(const QString& price);

    std::unique_ptr<TMainFrm> m_frm;
    std::vector<ErrorBoxContent> m_errorBoxes;
};

void PendrixWindowTest::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("Pendrix"));
    ErrorBox::SetHook([this](const ErrorBoxContent& box) { m_errorBoxes.push_back(box); });
}

void PendrixWindowTest::init()
{
    m_errorBoxes.clear();
    m_frm = std::make_unique<TMainFrm>();
    m_frm->show();
    m_frm->activateWindow(); // no window manager does it on a bare X server
    QVERIFY(QTest::qWaitForWindowActive(m_frm.get()));
}

void PendrixWindowTest::cleanup() { m_frm.reset(); }

void PendrixWindowTest::TypeInto(QWidget* widget, const QString& text)
{
    widget->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    QTest::keyClicks(widget, text);
}

void PendrixWindowTest::TypeIntoSpinner(const char* name, const QString& text)
{
    auto* spinner = Control<QSpinBox>(name);
    QVERIFY(spinner->isEnabled());
    TypeInto(spinner, text);
}

void PendrixWindowTest::Click(QAbstractButton* button)
{
    const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    const QPoint at = indicator ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// 10 : 3 bonus, 2 yuan cash per 10, 10 : 2 rights at 5, typed and clicked in.
void PendrixWindowTest::EnterMemoScheme(const QString& price)
{
    TypeInto(Field("FlatFloat1"), price);
    Click(Control<QCheckBox>("xpCheckBox1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    Click(Control<QCheckBox>("xpCheckBox2"));
    TypeIntoSpinner("RzSpinner2", QStringLiteral("10"));
    TypeIntoSpinner("RzSpinner3", QStringLiteral("3"));
    Click(Control<QCheckBox>("xpCheckBox3"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    TypeIntoSpinner("RzSpinner5", QStringLiteral("2"));
}

void PendrixWindowTest::decimalFieldRefusesOtherCharacters()
{
    TFlatFloat* field = Field("FlatFloat1");
    QSignalSpy refused(field, &TFlatFloat::CharRefused);
    TypeInto(field, QStringLiteral("1a2.5.-3 e,"));
    QCOMPARE(field->text(), QStringLiteral("12.53"));
    QCOMPARE(refused.count(), 6);
    QCOMPARE(refused.at(1).at(0).value<QChar>(), QLatin1Char('.'));

    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), QStringLiteral("12.5"));
    QCOMPARE(refused.count(), 6);

    // The only point may be typed again once it is selected.
    field->setSelection(2, 1);
    QTest::keyClicks(field, QStringLiteral("."));
    QCOMPARE(field->text(), QStringLiteral("12.5"));
    QCOMPARE(refused.count(), 6);
}

void PendrixWindowTest::decimalFieldReshowsValueOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("trailing zero") << "12.50"
                                   << "12.5";
    QTest::newRow("whole") << "12.00"
                           << "12";
    QTest::newRow("leading zero") << "012"
                                  << "12";
    QTest::newRow("nine digits") << "12.3456789012"
                                 << "12.3456789";
    QTest::newRow("lone point") << "."
                                << "0";
    QTest::newRow("empty") << ""
                           << "0";
}

void PendrixWindowTest::decimalFieldReshowsValueOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TFlatFloat* field = Field("FlatFloat4");
    TypeInto(field, typed);
    QCOMPARE(field->text(), typed);
    TypeInto(Field("FlatFloat1"), QString()); // leave the field
    QCOMPARE(field->text(), shown);
}

void PendrixWindowTest::decimalFieldStepsByHundredth()
{
    TFlatFloat* field = Field("FlatFloat1");
    TypeInto(field, QStringLiteral("1.5"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("1.53"));
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(field->text(), QStringLiteral("1.52"));

    // The small buttons step the same way, and never below 0.
    // Quick clicks count one step each.
    TypeInto(field, QStringLiteral("0.05"));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(field, Qt::LeftButton, {}, field->DownButtonRect().center());
    QCOMPARE(field->text(), QStringLiteral("0.02"));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(field, Qt::LeftButton, {}, field->DownButtonRect().center());
    QCOMPARE(field->text(), QStringLiteral("0"));
    QTest::mouseClick(field, Qt::LeftButton, {}, field->UpButtonRect().center());
    QCOMPARE(field->text(), QStringLiteral("0.01"));
    QCOMPARE(field->Value(), 0.01L);
}

void PendrixWindowTest::checkBoxesEnableInputsAndMoveFocus()
{
    TFlatFloat* dividend = Field("FlatFloat2");
    TFlatFloat* rightsPrice = Field("FlatFloat3");
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    QVERIFY(!dividend->isEnabled());
    QCOMPARE(dividend->BackgroundColour(), buttonFace);
    QCOMPARE(Field("FlatFloat1")->BackgroundColour(), QColor(0xFF, 0xFF, 0xDD));
    QVERIFY(!Control<QSpinBox>("RzSpinner2")->isEnabled());
    QVERIFY(!rightsPrice->isEnabled());

    Click(Control<QCheckBox>("xpCheckBox1"));
    QVERIFY(dividend->isEnabled());
    QCOMPARE(QApplication::focusWidget(), dividend);
    QCOMPARE(dividend->BackgroundColour(), QColor(0xFF, 0xFF, 0xDD));

    Click(Control<QCheckBox>("xpCheckBox2"));
    QVERIFY(Control<QSpinBox>("RzSpinner2")->isEnabled());
    QVERIFY(Control<QSpinBox>("RzSpinner3")->isEnabled());
    QVERIFY(Control<QLabel>("RzLabel1")->isEnabled());

    Click(Control<QCheckBox>("xpCheckBox3"));
    for (const char* name : {"RzSpinner4", "RzSpinner5"})
        QVERIFY(Control<QSpinBox>(name)->isEnabled());
    QVERIFY(Control<QLabel>("RzLabel2")->isEnabled());
    QVERIFY(Control<QLabel>("RzLabel4")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), rightsPrice);

    Click(Control<QCheckBox>("xpCheckBox1"));
    QVERIFY(!dividend->isEnabled());
    QCOMPARE(dividend->BackgroundColour(), buttonFace);
}

void PendrixWindowTest::shanghaiExampleAndClearedDividendStillCounts()
{
    EnterMemoScheme(QStringLiteral("12"));
    Compute();
    QCOMPARE(Result(), QStringLiteral("8.53"));

    // Unticking disables the dividend field; its value still enters the price
    // ((12 + 1) / 1.5 would show 8.67).
    Click(Control<QCheckBox>("xpCheckBox1"));
    QVERIFY(!Field("FlatFloat2")->isEnabled());
    Compute();
    QCOMPARE(Result(), QStringLiteral("8.53"));
    QVERIFY(m_errorBoxes.empty());
}

void PendrixWindowTest::shenzhenExampleWithItsOwnGroup()
{
    QWidget* group = Control<QWidget>("RzRadioGroup9");
    QVERIFY(!group->isVisible());
    Click(Control<QRadioButton>("RzRadioButton3"));
    QVERIFY(group->isVisible());

    EnterMemoScheme(QStringLiteral("10"));
    Compute();
    QCOMPARE(Result(), QStringLiteral("0.00")); // no share capital yet
    TypeInto(Field("FlatFloat4"), QStringLiteral("10000"));
    TypeInto(Field("FlatFloat5"), QStringLiteral("5000"));
    Compute();
    QCOMPARE(Result(), QStringLiteral("7.36"));

    Click(Control<QRadioButton>("RzRadioButton4"));
    QVERIFY(!group->isVisible());
    Compute();
    QCOMPARE(Result(), QStringLiteral("7.20")); // (10 + 1 - 0.2) / 1.5 by the Shanghai rule
}

void PendrixWindowTest::halfCentShownRoundedUp()
{
    // The window opens with the price field focused and its 0 selected, ready for typing.
    QCOMPARE(QApplication::focusWidget(), Field("FlatFloat1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10.005"));
    Compute();
    QCOMPARE(Result(), QStringLiteral("10.01"));
}

void PendrixWindowTest::resultBoxShowsItsTextBoldAtSixteenPixels()
{
    auto* box = Control<QLineEdit>("RzEdit3");
    auto isResultFace = [&box] { return box->font().bold() && box->font().pixelSize() == 16; };
    // Whatever puts text in the box, or a caret, shows it in the box's own face.
    Compute();
    QVERIFY(isResultFace());

    cleanup();
    init();
    box = Control<QLineEdit>("RzEdit3");
    box->setFocus(Qt::MouseFocusReason);
    QVERIFY(isResultFace());
    QTest::keyClicks(box, QStringLiteral("7"));
    QCOMPARE(box->text(), QStringLiteral("7"));
    QVERIFY(isResultFace());
}

void PendrixWindowTest::zeroBaseShowsErrorBoxAndKeepsResult()
{
    TypeInto(Field("FlatFloat1"), QStringLiteral("12"));
    Compute();
    QCOMPARE(Result(), QStringLiteral("12.00"));

    Click(Control<QCheckBox>("xpCheckBox2"));
    TypeIntoSpinner("RzSpinner2", QStringLiteral("0"));
    Compute();
    TypeIntoSpinner("RzSpinner3", QStringLiteral("3"));
    Compute();

    QCOMPARE(m_errorBoxes.size(), std::size_t(2));
    QCOMPARE(m_errorBoxes[0].text, QStringLiteral("Invalid floating point operation"));
    QCOMPARE(m_errorBoxes[1].text, QStringLiteral("Floating point division by zero"));
    for (const ErrorBoxContent& box : m_errorBoxes) {
        QCOMPARE(box.caption, QStringLiteral("Pendrix"));
        QCOMPARE(box.icon, QMessageBox::Critical);
    }
    QCOMPARE(Result(), QStringLiteral("12.00"));
}

void PendrixWindowTest::errorBoxButtonSaysQueDing()
{
    // The box itself this time, as the user sees it.
    ErrorBox::SetHook({});
    QString caption, text;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        caption = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        box->buttons().front()->click();
    });
    Click(Control<QCheckBox>("xpCheckBox2"));
    TypeIntoSpinner("RzSpinner2", QStringLiteral("0"));
    Compute();
    ErrorBox::SetHook([this](const ErrorBoxContent& box) { m_errorBoxes.push_back(box); });
    QCOMPARE(caption, QStringLiteral("Pendrix"));
    QCOMPARE(text, QStringLiteral("Invalid floating point operation"));
    QCOMPARE(buttons, QStringList {QStringLiteral("确定")});
}

void PendrixWindowTest::formulaWindowShowsBesideAndHides()
{
    kx::TForm2* form2 = m_frm->Form2();
    QVERIFY(!form2->isVisible());
    QCOMPARE(form2->size(), QSize(720, 541));
    const QStringList lines = form2->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                                  ->toPlainText()
                                  .split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 38);
    QCOMPARE(lines[11],
        QStringLiteral("(price+pei2/pei1*peiPrice-paiPrice/pei1)/(1+song2/song1+pei2/pei1)"));
    QCOMPARE(lines[29],
        QStringLiteral("  （10×10000＋1000×5－2000）／（10000＋3000＋1000）＝7．36（元）  "));
    QCOMPARE(lines[36], QStringLiteral(" "));
    QCOMPARE(lines[37], QStringLiteral("'"));

    m_frm->move(400, 120);
    QToolButton* button = Control<QToolButton>("SpeedButton2");
    Click(button);
    QVERIFY(form2->isVisible());
    QCOMPARE(m_frm->x(), 200);
    QCOMPARE(form2->x(), 200 + m_frm->frameGeometry().width() / 2);
    QCOMPARE(form2->y(), 120);
    Click(button);
    QVERIFY(!form2->isVisible());
    QCOMPARE(m_frm->pos(), QPoint(400, 120));

    // Its close box hides it the same way; an odd left edge ends up one pixel further left.
    m_frm->move(401, 120);
    Click(button);
    QCOMPARE(m_frm->x(), 200);
    QVERIFY(form2->close());
    QVERIFY(!form2->isVisible());
    QCOMPARE(m_frm->x(), 400);
}

QTEST_MAIN(PendrixWindowTest)
#include "pendrix_window_test.moc"
