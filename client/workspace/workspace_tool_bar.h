#pragma once
// The tool bars of the workspace frames: 25 pixels high, buttons with a picture and their text.

#include <QStyle>

class QString;
class QToolBar;
class QToolButton;
class QWidget;

namespace kx {

QToolBar* MakeWorkspaceToolBar(QWidget* parent);
QToolButton* AddToolButton(QToolBar* bar, QStyle::StandardPixmap icon, const QString& text);

} // namespace kx
