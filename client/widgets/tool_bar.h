#pragma once
// The tool bars over the lists of the channel and workspace frames: 25 pixels high, buttons
// with a picture and their text.

#include <QStyle>

class QString;
class QToolBar;
class QToolButton;
class QWidget;

namespace kx {

// A tool bar and a button on it, each given `name` (its form name) as its object name.
QToolBar* MakeToolBar(QWidget* parent, const char* name);
QToolButton* AddToolButton(
    QToolBar* bar, const char* name, QStyle::StandardPixmap icon, const QString& text);

} // namespace kx
