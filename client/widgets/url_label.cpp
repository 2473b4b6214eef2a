#include "widgets/url_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

namespace kx {

UrlLabel::UrlLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Font and palette rather than a style sheet, which would slow the first showing of the
    // login window. Only the underline and the text colour are set; the rest is inherited.
    QFont underlined;
    underlined.setUnderline(true);
    setFont(underlined);
    SetTextColour(kLinkColour);
}

void UrlLabel::SetTextColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void UrlLabel::focusInEvent(QFocusEvent* event)
{
    SetTextColour(kFocusColour);
    QLabel::focusInEvent(event);
}

void UrlLabel::focusOutEvent(QFocusEvent* event)
{
    SetTextColour(kLinkColour);
    QLabel::focusOutEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void UrlLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace kx
