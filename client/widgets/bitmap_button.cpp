#include "widgets/bitmap_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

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
    updateGeometry();
    update();
}

void BitmapButton::setDownBitmap(const QPixmap& pixmap)
{
    m_down = pixmap;
    update();
}

QSize BitmapButton::sizeHint() const { return m_up.isNull() ? QSize(75, 25) : m_up.size(); }

void BitmapButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap& pic = isDown() && !m_down.isNull() ? m_down : m_up;
    if (!pic.isNull()) {
        p.drawPixmap(rect(), pic);
    } else {
        p.fillRect(rect(), palette().button());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}

} // namespace kx
