#pragma once
// The application's error box: an error's text in a modal box with the error icon and the
// application's title as caption. Tests can take the box instead of having it shown.

#include <QMessageBox>
#include <QString>

#include <functional>

namespace kx {

struct ErrorBoxContent {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
};

class ErrorBox {
public:
    static void Show(QWidget* parent, const QString& text);

    // While a hook is set, boxes go to it instead of the screen. An empty hook shows them again.
    static void SetHook(std::function<void(const ErrorBoxContent&)> hook);
};

} // namespace kx
