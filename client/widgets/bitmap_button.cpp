/*
 * Draws the button from its pictures, falling back to a button-coloured fill with the text when no
 * usable picture is set. Return and Enter are added as press keys beside the base class's own key
 * handling.
 */
#include "widgets/bitmap_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace kx {

BitmapButton::BitmapButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void BitmapButton::setUpBitmap(const QPixmap& pixmap)
{
    m_up = pixmap;
    // Only the up picture feeds sizeHint, so only it asks the layout to recompute.
    updateGeometry();
    update();
}

void BitmapButton::setDownBitmap(const QPixmap& pixmap)
{
    m_down = pixmap;
    update();
}

// Without an up picture, a fixed 75 by 25 is asked for.
QSize BitmapButton::sizeHint() const { return m_up.isNull() ? QSize(75, 25) : m_up.size(); }

void BitmapButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The down picture is used only while pressed and only when one is set.
    const QPixmap& pic = isDown() && !m_down.isNull() ? m_down : m_up;
    if (!pic.isNull()) {
        p.drawPixmap(rect(), pic);
    } else {
        p.fillRect(rect(), palette().button());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        // The pictures are dark blue, light grey or anything between: a dark line with a
        // light dashed one over it shows on every one of them.
        const QRect mark = rect().adjusted(2, 2, -3, -3);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(mark);
        QPen dashes(Qt::white, 1, Qt::CustomDashLine);
        dashes.setDashPattern({2.0, 2.0});
        p.setPen(dashes);
        p.drawRect(mark);
    }
}

void BitmapButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        // Auto-repeats are accepted without clicking, so holding the key clicks once; with any
        // modifier the key goes to the base class.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace kx
