#include "error_box.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace kx {

namespace {

std::function<void(const ErrorBoxContent&)>& Hook()
{
    static std::function<void(const ErrorBoxContent&)> hook;
    return hook;
}

} // namespace

void ErrorBox::Show(QWidget* parent, const QString& text)
{
    const ErrorBoxContent content {
        QCoreApplication::applicationName(), text, QMessageBox::Critical};
    if (Hook()) {
        Hook()(content);
        return;
    }
    QMessageBox box(content.icon, content.caption, content.text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定")); // as every other box says
    box.exec();
}

void ErrorBox::SetHook(std::function<void(const ErrorBoxContent&)> hook)
{
    Hook() = std::move(hook);
}

} // namespace kx
