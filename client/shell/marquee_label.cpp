#include "marquee_label.h"

#include <QPainter>

namespace kx {

MarqueeLabel::MarqueeLabel(QWidget* parent) : QWidget(parent)
{
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, &MarqueeLabel::Step);
}

void MarqueeLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_offset = 0;
    update();
}

void MarqueeLabel::setScrollDelay(int ms) { m_timer.setInterval(ms); }

QSize MarqueeLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text) + 8, fontMetrics().height() + 4};
}

QSize MarqueeLabel::minimumSizeHint() const { return {40, fontMetrics().height() + 4}; }

void MarqueeLabel::Step()
{
    // The text enters at the right edge and leaves at the left, then starts again.
    const int span = width() + fontMetrics().horizontalAdvance(m_text);
    m_offset = span > 0 ? (m_offset + 1) % span : 0;
    update();
}

void MarqueeLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const int x = width() - m_offset;
    p.drawText(QRect(x, 0, fontMetrics().horizontalAdvance(m_text) + 2, height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_text);
}

void MarqueeLabel::showEvent(QShowEvent*) { m_timer.start(); }

void MarqueeLabel::hideEvent(QHideEvent*) { m_timer.stop(); }

} // namespace kx
