/*
 * Routes every box through ShowMessage, which either runs a modal QMessageBox or, in test mode,
 * records the message in one shared TestState and returns a queued answer. Info, Confirm and
 * ShowError only choose the caption, icon and buttons. SetTestMode discards any earlier queue and
 * record, so answers must be queued after it.
 */
#include "widgets/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace kx::ui {
namespace {

struct TestState {
    bool on = false;
    std::deque<Answer> answers;
    std::vector<ShownMessage> shown;
};

TestState& Test()
{
    // A function-local static, made on the first call and shared by every later call in the run.
    static TestState state;
    return state;
}

QMessageBox::Icon ToQt(Icon icon)
{
    switch (icon) {
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Information:
        break;
    }
    // Icon::Information leaves the switch and, like any value it does not name, gets the
    // information icon.
    return QMessageBox::Information;
}

} // namespace

Answer ShowMessage(
    QWidget* parent, const QString& title, const QString& text, Icon icon, bool withCancel)
{
    TestState& test = Test();
    if (test.on) {
        test.shown.push_back({title, text, icon});
        Answer answer = Answer::Ok;
        if (!test.answers.empty()) {
            answer = test.answers.front();
            test.answers.pop_front();
        }
        // A box without Cancel can only answer OK, so a queued Cancel is used up but reported as
        // OK.
        return withCancel ? answer : Answer::Ok;
    }
    QMessageBox box(ToQt(icon), title, text,
        withCancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok, parent);
    // The texts are plain: a server's words in an error never turn into markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    if (withCancel) {
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    } else {
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    // Any result other than the OK button counts as Cancel.
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void Info(QWidget* parent, const QString& text)
{
    ShowMessage(parent, QStringLiteral("提示"), text, Icon::Information);
}

bool Confirm(QWidget* parent, const QString& text)
{
    return ShowMessage(parent, QStringLiteral("询问"), text, Icon::Question, true) == Answer::Ok;
}

void ShowError(QWidget* parent, const QString& text)
{
    QString title = QApplication::applicationDisplayName();
    if (title.isEmpty())
        title = QApplication::applicationName();
    ShowMessage(parent, title, text, Icon::Error);
}

void SetTestMode(bool on)
{
    // Replacing the whole state drops queued answers and recorded messages, whether switching on
    // or off.
    Test() = TestState {};
    Test().on = on;
}

bool TestMode() { return Test().on; }

void QueueAnswer(Answer answer) { Test().answers.push_back(answer); }

std::vector<ShownMessage> TakeShownMessages()
{
    std::vector<ShownMessage> shown;
    // Swapping hands the record over and leaves it empty, so each message is returned once.
    shown.swap(Test().shown);
    return shown;
}

} // namespace kx::ui
