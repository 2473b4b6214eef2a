#pragma once
// TFrmTipInfo, the reminder tip: a small borderless window in the reminder red that slides
// into the lower right corner of the work area and floats above other windows without taking
// the focus or a task-bar button. A strip along the top holds the "×" button; the rest is a
// browser showing the message, whose links go to the content-page link handling.

#include "text/gb_text.h"

#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QToolButton;

namespace kx {

class WebPane;

class TFrmTipInfo : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTipWidth = 260;
    static constexpr int kTipHeight = 180;

    explicit TFrmTipInfo(QWidget* parent = nullptr);
    ~TFrmTipInfo() override;

    // Places the tip below the work area, slides it up into the corner and shows the message
    // page. A tip already showing is moved back into place and refilled.
    void ShowTip(const GbString& title, const GbString& body);

    // Where the tip rests in a work area: `kTipHeight` high at its bottom right corner, one
    // pixel in from the right edge.
    static QRect RestingGeometry(const QRect& workArea, int width);

    bool Sliding() const { return m_slide.isActive(); }
    // Ends a slide at once, in its resting place.
    void FinishSlide();

    void btnCloseClick();

signals:
    // The tip was closed (its button, or a link followed from it).
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SlideStep();
    QRect WorkArea() const;

    QWidget* m_pnlTop = nullptr; // the strip with the close button
    QToolButton* m_btnClose = nullptr;
    WebPane* m_Swb = nullptr; // the reminder's page
    QTimer m_slide;
    QRect m_resting;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace kx
