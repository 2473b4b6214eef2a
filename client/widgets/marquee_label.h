#pragma once
// A status-bar pane whose text scrolls from right to left, over and over, while it can be seen
// (on_screen_watch.h): it does not step while its window is hidden, minimised or covered.

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace kx {

class OnScreenWatch;

class MarqueeLabel final : public QWidget {
    Q_OBJECT

public:
    explicit MarqueeLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // Milliseconds between two one-pixel steps.
    void setScrollDelay(int ms);
    int scrollDelay() const { return m_timer.interval(); }
    bool isScrolling() const { return m_timer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Step();
    const QPixmap& Rendered();
    const QPixmap& Background();

    QString m_text;
    QTimer m_timer;
    OnScreenWatch* m_onScreen;
    QPixmap m_rendered;
    QPixmap m_background;
    int m_offset = 0;
};

} // namespace kx
