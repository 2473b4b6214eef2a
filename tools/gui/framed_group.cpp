#include "framed_group.h"

#include <QPainter>

namespace kx {

FramedGroup::FramedGroup(const QString& caption, const QColor& frameColour, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_frameColour(frameColour)
{
}

void FramedGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // With a caption the frame's top edge runs through the middle of the caption.
    const int top = m_caption.isEmpty() ? 0 : metrics.height() / 2;
    painter.setPen(m_frameColour);
    painter.drawRect(QRect(0, top, width() - 1, height() - 1 - top));
    if (m_caption.isEmpty())
        return;
    const int captionLeft = 8;
    const QRect captionRect(
        captionLeft, 0, metrics.horizontalAdvance(m_caption) + 6, metrics.height());
    painter.fillRect(captionRect, palette().window());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignCenter, m_caption);
}

} // namespace kx
