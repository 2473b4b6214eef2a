#include "widgets/marquee_label.h"

#include "widgets/on_screen_watch.h"

#include <QEvent>
#include <QPainter>

namespace kx {

MarqueeLabel::MarqueeLabel(QWidget* parent)
    : QWidget(parent)
    , m_onScreen(new OnScreenWatch(this))
{
    m_timer.setInterval(30);
    // The pane paints all of itself (Background()), so a step repaints the pane alone and not
    // the status bar beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_timer, &QTimer::timeout, this, &MarqueeLabel::Step);
    connect(m_onScreen, &OnScreenWatch::onScreenChanged, this, [this](bool onScreen) {
        if (onScreen)
            m_timer.start();
        else
            m_timer.stop();
    });
}

void MarqueeLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    m_rendered = QPixmap();
    m_offset = 0;
    update();
}

void MarqueeLabel::setScrollDelay(int ms) { m_timer.setInterval(ms); }

// The size does not follow the text: the pane scrolls whatever its length.
QSize MarqueeLabel::sizeHint() const { return {200, fontMetrics().height() + 4}; }

QSize MarqueeLabel::minimumSizeHint() const { return {40, fontMetrics().height() + 4}; }

void MarqueeLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange) {
        m_rendered = QPixmap();
        m_background = QPixmap();
    }
    QWidget::changeEvent(event);
}

const QPixmap& MarqueeLabel::Rendered()
{
    // The text is laid out once and then only moved.
    if (m_rendered.isNull() && !m_text.isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        const QSize size(fontMetrics().horizontalAdvance(m_text) + 2, height());
        m_rendered = QPixmap(size * ratio);
        m_rendered.setDevicePixelRatio(ratio);
        m_rendered.fill(Qt::transparent);
        QPainter p(&m_rendered);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(QPoint(0, 0), size), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            m_text);
    }
    return m_rendered;
}

const QPixmap& MarqueeLabel::Background()
{
    // What the parent paints under the pane, drawn once for its place and size.
    if (m_background.isNull()) {
        const qreal ratio = devicePixelRatioF();
        m_background = QPixmap(size() * ratio);
        m_background.setDevicePixelRatio(ratio);
        m_background.fill(palette().color(QPalette::Window));
        if (QWidget* parent = parentWidget()) {
            QPainter p(&m_background);
            parent->render(&p, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        }
    }
    return m_background;
}

void MarqueeLabel::Step()
{
    // The text enters at the right edge and leaves at the left, then starts again.
    const int textWidth
        = m_rendered.isNull() ? 0 : qRound(m_rendered.width() / m_rendered.devicePixelRatio());
    const int span = width() + textWidth;
    m_offset = span > 0 ? (m_offset + 1) % span : 0;
    update();
}

void MarqueeLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, Background());
    const QPixmap& text = Rendered();
    if (text.isNull())
        return;
    p.drawPixmap(
        width() - m_offset, (height() - qRound(text.height() / text.devicePixelRatio())) / 2, text);
}

void MarqueeLabel::resizeEvent(QResizeEvent* event)
{
    m_background = QPixmap();
    if (m_rendered.isNull()
        || qRound(m_rendered.height() / m_rendered.devicePixelRatio()) != height())
        m_rendered = QPixmap();
    QWidget::resizeEvent(event);
}

void MarqueeLabel::moveEvent(QMoveEvent* event)
{
    m_background = QPixmap();
    QWidget::moveEvent(event);
}

} // namespace kx
