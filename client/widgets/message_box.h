#pragma once
// Every modal message of the client goes through here: "提示" information boxes, "询问"
// confirmations and the application's default error box. Tests switch on the test mode to
// answer boxes ahead of time and read what would have been shown, without a modal loop.

#include "service/error_text.h"

#include <QString>

#include <deque>
#include <exception>
#include <vector>

class QWidget;

namespace kx::ui {

enum class Icon {
    Information,
    Question,
    Warning,
    Error,
};

enum class Answer {
    Ok,
    Cancel,
};

struct ShownMessage {
    QString title;
    QString text;
    Icon icon = Icon::Information;
};

// A modal box with an OK button, or OK and Cancel when `withCancel`.
Answer ShowMessage(
    QWidget* parent, const QString& title, const QString& text, Icon icon, bool withCancel = false);

// "提示" with the information icon.
void Info(QWidget* parent, const QString& text);

// "询问" with the question icon, OK and Cancel; true on OK.
bool Confirm(QWidget* parent, const QString& text);

// The application's default error box: the error's text, the application's title as caption,
// the error icon.
void ShowError(QWidget* parent, const QString& text);

// Runs `action`; an exception it raises is reported with ShowError (as ErrorText words it) instead
// of escaping into the event loop. Answers false when it did.
template <typename Action> bool ReportErrors(QWidget* parent, Action&& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ShowError(parent, ErrorText(e));
    } catch (...) {
        ShowError(parent, QStringLiteral("Unknown error"));
    }
    return false;
}

// Test mode: no box is shown; each one takes the next queued answer (OK when none is queued)
// and is recorded.
void SetTestMode(bool on);
bool TestMode();
void QueueAnswer(Answer answer);
std::vector<ShownMessage> TakeShownMessages();

} // namespace kx::ui
