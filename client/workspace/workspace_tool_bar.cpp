#include "workspace/workspace_tool_bar.h"

#include <QString>
#include <QToolBar>
#include <QToolButton>

namespace kx {

QToolBar* MakeWorkspaceToolBar(QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setFixedHeight(25);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setMovable(false);
    return bar;
}

QToolButton* AddToolButton(QToolBar* bar, QStyle::StandardPixmap icon, const QString& text)
{
    auto* button = new QToolButton(bar);
    button->setAutoRaise(true);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(button);
    return button;
}

} // namespace kx
