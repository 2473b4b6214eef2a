// The calculator window driven as a user drives it: key events into the fields, clicks on the
// check boxes and buttons, or the keyboard alone. Qt's Chinese translations are installed as
// the program's main() installs them.

#include "calculator_window.h"
#include "error_box.h"
#include "flat_float.h"
#include "formula_window.h"
#include "qt_l10n/qt_translations.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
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
    void decimalFieldsAndSpinnersReadFullWidthForms_data();
    void decimalFieldsAndSpinnersReadFullWidthForms();
    void checkBoxesEnableInputsAndMoveFocus();
    void untickedInputsCountAsNone_data();
    void untickedInputsCountAsNone();
    void shenzhenExampleWithItsOwnGroup();
    void halfCentShownRoundedUp();
    void resultBoxShowsItsTextBoldAtSixteenPixels();
    void zeroBaseNamesItsInputAndClearsResult_data();
    void zeroBaseNamesItsInputAndClearsResult();
    void numberOutOfRangeSaysSoInChinese();
    void errorBoxButtonSaysQueDing();
    void keyboardAloneComputesBothExamples_data();
    void keyboardAloneComputesBothExamples();
    void tabReachesEveryControlWithItsName();
    void formulaWindowShowsBesideAndHides();
    void qtMenusAndDialogsSpeakChinese();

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
    // Keys as the keyboard gives them, to whatever has the focus.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void TypeKeys(const QString& text);
    QString Result() { return Control<QLineEdit>("RzEdit3")->text(); }
    void EnterMemoScheme(const QString& price);

    std::unique_ptr<TMainFrm> m_frm;
    std::vector<ErrorBoxContent> m_errorBoxes;
};

void PendrixWindowTest::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("Pendrix"));
    QVERIFY(kx::InstallQtChineseTranslations());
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

void PendrixWindowTest::Press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

// One key event per character, its text as given: full-width characters too, which
// QTest::keyClicks cannot send.
void PendrixWindowTest::TypeKeys(const QString& text)
{
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &release);
    }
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

void PendrixWindowTest::decimalFieldsAndSpinnersReadFullWidthForms_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("inputMethod"); // committed by an input method, else typed as keys
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("shown");
    QTest::newRow("field keys") << "FlatFloat1" << false << "１２．５"
                                << "12.5";
    QTest::newRow("field input method") << "FlatFloat1" << true << "１２．５"
                                        << "12.5";
    QTest::newRow("field ideographic stop") << "FlatFloat1" << false << "７。０５"
                                            << "7.05";
    QTest::newRow("field second point") << "FlatFloat1" << true << "１．２．"
                                        << "0";
    QTest::newRow("spinner keys") << "RzSpinner2" << false << "１０"
                                  << "10";
    QTest::newRow("spinner input method") << "RzSpinner2" << true << "３６"
                                          << "36";
}

void PendrixWindowTest::decimalFieldsAndSpinnersReadFullWidthForms()
{
    QFETCH(QString, control);
    QFETCH(bool, inputMethod);
    QFETCH(QString, entered);
    QFETCH(QString, shown);
    Click(Control<QCheckBox>("xpCheckBox2"));
    auto* widget = Control<QWidget>(control.toLatin1().constData());
    TypeInto(widget, QString());
    if (inputMethod) {
        QInputMethodEvent commit;
        commit.setCommitString(entered);
        QApplication::sendEvent(widget, &commit);
    } else {
        TypeKeys(entered);
    }
    if (auto* field = qobject_cast<TFlatFloat*>(widget)) {
        TypeInto(Field("FlatFloat4"), QString()); // leave the field: its value shown again
        QCOMPARE(field->text(), shown);
    } else {
        auto* spinner = qobject_cast<QSpinBox*>(widget);
        QCOMPARE(spinner->text(), shown);
        QCOMPARE(spinner->value(), shown.toInt());
    }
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

void PendrixWindowTest::untickedInputsCountAsNone_data()
{
    QTest::addColumn<bool>("shenzhen");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("untick"); // boxes cleared after the scheme was entered
    QTest::addColumn<QString>("shown");
    QTest::newRow("all ticked") << false << "12" << QStringList() << "8.53";
    // (12 + 1) / 1.5: the dividend field still holds 2.
    QTest::newRow("dividend") << false << "12" << QStringList {"xpCheckBox1"} << "8.67";
    // (13 + 1) / 1.2, with 10 : 3 bonus shares still in the spinners.
    QTest::newRow("dividend and bonus")
        << false << "13" << QStringList {"xpCheckBox1", "xpCheckBox2"} << "11.67";
    // (12 − 0.2) / 1.3: without rights the dividend is per 10 shares, the rights base unread.
    QTest::newRow("rights") << false << "12" << QStringList {"xpCheckBox3"} << "9.08";
    // (10 × 10000 − 2000) / 13000
    QTest::newRow("shenzhen rights") << true << "10" << QStringList {"xpCheckBox3"} << "7.54";
}

void PendrixWindowTest::untickedInputsCountAsNone()
{
    QFETCH(bool, shenzhen);
    QFETCH(QString, price);
    QFETCH(QStringList, untick);
    QFETCH(QString, shown);
    if (shenzhen) {
        Click(Control<QRadioButton>("RzRadioButton3"));
        TypeInto(Field("FlatFloat4"), QStringLiteral("10000"));
        TypeInto(Field("FlatFloat5"), QStringLiteral("5000"));
    }
    EnterMemoScheme(price);
    for (const QString& name : untick)
        Click(Control<QCheckBox>(name.toLatin1().constData()));
    Compute();
    QCOMPARE(Result(), shown);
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

void PendrixWindowTest::zeroBaseNamesItsInputAndClearsResult_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("base"); // set to 0
    QTest::addColumn<QString>("sharesSpinner");
    QTest::addColumn<QString>("shares");
    QTest::addColumn<QString>("text");
    const QString bonus = QStringLiteral("“送股：每多少股”为 0，无法计算除权后价格。\n"
                                         "请填入 1 到 100 的股数，或不勾选“送股”。");
    const QString rights = QStringLiteral("“配股：每多少股”为 0，无法计算除权后价格。\n"
                                          "请填入 1 到 100 的股数，或不勾选“配股”。");
    QTest::newRow("bonus 0 : 0") << "xpCheckBox2"
                                 << "RzSpinner2"
                                 << "RzSpinner3"
                                 << "0" << bonus;
    QTest::newRow("bonus 0 : 3") << "xpCheckBox2"
                                 << "RzSpinner2"
                                 << "RzSpinner3"
                                 << "3" << bonus;
    QTest::newRow("rights 0 : 2") << "xpCheckBox3"
                                  << "RzSpinner4"
                                  << "RzSpinner5"
                                  << "2" << rights;
}

void PendrixWindowTest::zeroBaseNamesItsInputAndClearsResult()
{
    QFETCH(QString, box);
    QFETCH(QString, base);
    QFETCH(QString, sharesSpinner);
    QFETCH(QString, shares);
    QFETCH(QString, text);
    TypeInto(Field("FlatFloat1"), QStringLiteral("12"));
    Compute();
    QCOMPARE(Result(), QStringLiteral("12.00"));

    Click(Control<QCheckBox>(box.toLatin1().constData()));
    TypeIntoSpinner(sharesSpinner.toLatin1().constData(), shares);
    TypeIntoSpinner(base.toLatin1().constData(), QStringLiteral("0"));
    Compute();

    QCOMPARE(m_errorBoxes.size(), std::size_t(1));
    QCOMPARE(m_errorBoxes[0].text, text);
    QCOMPARE(m_errorBoxes[0].caption, QStringLiteral("Pendrix"));
    QCOMPARE(m_errorBoxes[0].icon, QMessageBox::Critical);
    // The price of the earlier inputs is gone; the input at fault has the focus.
    QCOMPARE(Result(), QString());
    QCOMPARE(QApplication::focusWidget()->objectName(), base);
}

void PendrixWindowTest::numberOutOfRangeSaysSoInChinese()
{
    // Only a paste brings an exponent; this one is beyond extended range.
    Compute();
    QApplication::clipboard()->setText(QStringLiteral("1E5000"));
    TypeInto(Field("FlatFloat1"), QString());
    QTest::keyClick(Field("FlatFloat1"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Field("FlatFloat1")->text(), QStringLiteral("1E5000"));
    Compute();
    QCOMPARE(m_errorBoxes.size(), std::size_t(1));
    QCOMPARE(m_errorBoxes[0].text,
        QStringLiteral(
            "输入的数值太大，无法计算除权后价格。\n请检查收盘价、派现金、配股价和股本。"));
    QCOMPARE(Result(), QString());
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
    QVERIFY2(text.startsWith(QStringLiteral("“送股：每多少股”为 0")), qPrintable(text));
    QCOMPARE(buttons, QStringList {QStringLiteral("确定")});
}

void PendrixWindowTest::keyboardAloneComputesBothExamples_data()
{
    QTest::addColumn<bool>("shenzhen");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("shown");
    QTest::newRow("shanghai") << false << "12"
                              << "8.53";
    QTest::newRow("shenzhen") << true << "10"
                              << "7.36";
}

// The memo's two examples with nothing but keys, starting from the price field that has the
// focus when the window opens.
void PendrixWindowTest::keyboardAloneComputesBothExamples()
{
    QFETCH(bool, shenzhen);
    QFETCH(QString, price);
    QFETCH(QString, shown);
    QCOMPARE(QApplication::focusWidget(), Field("FlatFloat1"));
    if (shenzhen) {
        Press(Qt::Key_Tab, Qt::ShiftModifier); // 计算方法
        Press(Qt::Key_Tab, Qt::ShiftModifier); // 深市
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("RzRadioButton3"));
        Press(Qt::Key_Space);
        QVERIFY(Control<QWidget>("RzRadioGroup9")->isVisible());
        Press(Qt::Key_Tab); // 计算方法
        Press(Qt::Key_Tab); // back in the price field
    }
    TypeKeys(price);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Space); // 每10股派现金, which takes the focus to its field
    TypeKeys(QStringLiteral("2"));
    Press(Qt::Key_Tab);
    Press(Qt::Key_Space); // 送股
    Press(Qt::Key_Tab);
    TypeKeys(QStringLiteral("10"));
    Press(Qt::Key_Tab);
    TypeKeys(QStringLiteral("3"));
    Press(Qt::Key_Tab);
    Press(Qt::Key_Space); // 配股, which takes the focus to the rights price
    TypeKeys(QStringLiteral("5"));
    Press(Qt::Key_Tab, Qt::ShiftModifier); // the rights shares
    TypeKeys(QStringLiteral("2"));
    if (shenzhen) {
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        TypeKeys(QStringLiteral("10000"));
        Press(Qt::Key_Tab);
        TypeKeys(QStringLiteral("5000"));
    }
    Press(Qt::Key_Return);
    QCOMPARE(Result(), shown);
    QVERIFY(m_errorBoxes.empty());

    // Enter again, from a check box this time, and Space on the price button: the same price.
    Click(Control<QCheckBox>("xpCheckBox1"));
    Click(Control<QCheckBox>("xpCheckBox1"));
    Control<QLineEdit>("RzEdit3")->clear();
    Press(Qt::Key_Tab, Qt::ShiftModifier); // from the dividend field to its box
    Press(Qt::Key_Enter);
    QCOMPARE(Result(), shown);
    Control<QLineEdit>("RzEdit3")->clear();
    Control<QToolButton>("SpeedButton1")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Space);
    QCOMPARE(Result(), shown);
}

// With every part ticked and the Shenzhen group shown, Tab visits every control once, in the
// order they stand (the market buttons are one stop, the arrow keys move between them), and
// each has a name a screen reader can say. Enter on the formula button
// opens the formula window instead of computing.
void PendrixWindowTest::tabReachesEveryControlWithItsName()
{
    Click(Control<QRadioButton>("RzRadioButton3"));
    for (const char* box : {"xpCheckBox1", "xpCheckBox2", "xpCheckBox3"})
        Click(Control<QCheckBox>(box));
    Control<QRadioButton>("RzRadioButton3")->setFocus(Qt::TabFocusReason);

    const QStringList expected {"RzRadioButton3", "SpeedButton2", "FlatFloat1", "xpCheckBox1",
        "FlatFloat2", "xpCheckBox2", "RzSpinner2", "RzSpinner3", "xpCheckBox3", "RzSpinner4",
        "RzSpinner5", "FlatFloat3", "FlatFloat4", "FlatFloat5", "SpeedButton1", "RzEdit3"};
    QStringList visited;
    QSet<QString> names;
    for (int i = 0; i < expected.size() + 1; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        visited << focus->objectName();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focus);
        QVERIFY(accessible);
        const QString name = accessible->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(focus->objectName()));
        names.insert(name);
        Press(Qt::Key_Tab);
    }
    QCOMPARE(visited, expected + QStringList {expected.front()});
    QCOMPARE(names.size(), expected.size()); // no two alike

    Control<QToolButton>("SpeedButton2")->setFocus(Qt::TabFocusReason);
    Control<QLineEdit>("RzEdit3")->setText(QStringLiteral("1.00"));
    Press(Qt::Key_Return);
    QVERIFY(m_frm->Form2()->isVisible());
    QCOMPARE(Result(), QStringLiteral("1.00"));
    m_frm->Form2()->hide();
}

void PendrixWindowTest::formulaWindowShowsBesideAndHides()
{
    kx::TForm2* form2 = m_frm->Form2();
    QVERIFY(!form2->isVisible());
    QCOMPARE(form2->size(), QSize(720, 541));
    auto* memo = form2->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 37);
    // Prose and formulas only: no line of program code.
    for (const QString& line : lines)
        QVERIFY2(
            !line.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))), qPrintable(line));
    // Both worked examples, with the prices the calculator gives for them.
    QVERIFY(lines.contains(
        QStringLiteral("参考价为：（12＋0．2×5－0．2）／（1＋0．3＋0．2）＝8．53（元） ")));
    QVERIFY(lines.contains(
        QStringLiteral("  （10×10000＋1000×5－2000）／（10000＋3000＋1000）＝7．36（元）  ")));
    QCOMPARE(lines[35], QStringLiteral(" "));
    QCOMPARE(lines[36], QStringLiteral("'"));

    // The screen here is narrower than both windows side by side: the calculator moves left,
    // the formula window narrows, and neither covers the other or leaves the screen.
    const QRect screen = m_frm->screen()->availableGeometry();
    QVERIFY(screen.width() < 340 + 720);
    QToolButton* button = Control<QToolButton>("SpeedButton2");
    for (const QPoint start : {QPoint(400, 120), QPoint(0, 0), QPoint(401, 30)}) {
        m_frm->move(start);
        Click(button);
        QVERIFY(form2->isVisible());
        const QRect calculator = m_frm->frameGeometry();
        QVERIFY(!form2->frameGeometry().intersects(calculator));
        QVERIFY(screen.contains(calculator));
        QVERIFY(screen.contains(form2->frameGeometry()));
        QVERIFY(form2->width() >= kx::TForm2::kMinimumWidth);
        QCOMPARE(calculator.top(), start.y());
        // Its button, closing the window again, is where it was on the calculator.
        Click(button);
        QVERIFY(!form2->isVisible());
        QCOMPARE(m_frm->pos(), start);
    }

    // Its close box, and Esc in either window, hide it the same way.
    m_frm->move(401, 120);
    for (QWidget* escapeIn : {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(memo),
             static_cast<QWidget*>(Field("FlatFloat1"))}) {
        Click(button);
        QVERIFY(form2->isVisible());
        if (escapeIn)
            QTest::keyClick(escapeIn, Qt::Key_Escape);
        else
            QVERIFY(form2->close());
        QVERIFY(!form2->isVisible());
        QCOMPARE(m_frm->pos(), QPoint(401, 120));
    }
}

// Qt's own texts: the context menu of every text field and the file dialog (the client's
// 导出到日历 box is one) speak Chinese, whatever the desktop's language.
void PendrixWindowTest::qtMenusAndDialogsSpeakChinese()
{
    QStringList texts;
    std::unique_ptr<QMenu> menu(Field("FlatFloat1")->createStandardContextMenu());
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    QVERIFY2(texts.size() >= 6, qPrintable(texts.join(QLatin1Char('|'))));
    for (const char* chinese : {"撤消", "剪切", "复制", "粘贴"}) {
        QVERIFY2(!texts.filter(QString::fromUtf8(chinese)).isEmpty(),
            qPrintable(texts.join(QLatin1Char('|'))));
    }

    QFileDialog dialog(nullptr, QStringLiteral("导出到日历"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList labels {"lookInLabel", "fileNameLabel", "fileTypeLabel"};
    for (const QString& name : labels)
        texts << dialog.findChild<QLabel*>(name)->text();
    for (const QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
        texts << button->text();
    QVERIFY(texts.contains(QStringLiteral("保存(&S)")) || texts.contains(QStringLiteral("保存")));

    // Nothing English: a mnemonic such as "(&U)" or a shortcut after a tab is all the Latin
    // left.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&[A-Z]\\)|&|\\t.*$"));
    for (QString text : texts) {
        text.remove(mnemonic);
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
    }
}

QTEST_MAIN(PendrixWindowTest)
#include "pendrix_window_test.moc"
