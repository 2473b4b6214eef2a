/*
 * Builds the fixed-height, immovable tool bars and text-beside-icon buttons that frames put over
 * their lists. Object names are taken from the given C strings as Latin-1.
 */
#include "widgets/tool_bar.h"

#include <QString>
#include <QToolBar>
#include <QToolButton>

namespace kx {

QToolBar* MakeToolBar(QWidget* parent, const char* name)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setFixedHeight(25);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setMovable(false);
    return bar;
}

QToolButton* AddToolButton(
    QToolBar* bar, const char* name, QStyle::StandardPixmap icon, const QString& text)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    // The icon comes from the bar's own style, so it follows a style set on the bar.
    button->setIcon(bar->style()->standardIcon(icon));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(button);
    return button;
}

} // namespace kx
