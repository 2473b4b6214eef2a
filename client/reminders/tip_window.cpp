/*
 * Implements the reminder tip window. ShowTip works out the resting rectangle at the corner of the
 * primary screen's work area and places the window one pixel high at that rectangle's bottom. It
 * then starts a 15 ms timer, and each SlideStep raises the top edge by 6 px until it reaches the
 * resting top. A left press on the window's own surface stops the slide and starts a drag.
 * btnCloseClick stops the slide, hides the window and emits closed. paintEvent draws a darker edge
 * over the red background.
 */
#include "reminders/tip_window.h"

#include "service/gb_qstring.h"
#include "web/web_pages.h"
#include "web/web_pane.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kx {

namespace {

const QColor kTipRed(187, 28, 25);
const QColor kTipEdge(120, 16, 14);
// The red margin on the left, right and bottom of the browser; the top strip takes the place of a
// top margin.
constexpr int kInnerBorder = 5;
constexpr int kTopStrip = 17;
constexpr int kSlideStepPixels = 6;
constexpr int kSlideIntervalMs = 15;

} // namespace

TFrmTipInfo::TFrmTipInfo(QWidget* parent)
    : QWidget(parent,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FrmTipInfo"));
    setWindowTitle(QStringLiteral("温馨提示"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Without auto-fill the palette's Window colour would not be painted behind the children.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kTipRed);
    setPalette(colours);

    m_pnlTop = new QWidget(this);
    m_pnlTop->setObjectName(QStringLiteral("pnlTop"));
    m_pnlTop->setFixedHeight(kTopStrip);
    m_pnlTop->setAttribute(Qt::WA_NoMousePropagation); // the strip does not drag the tip
    m_btnClose = new QToolButton(m_pnlTop);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setText(QStringLiteral("×"));
    m_btnClose->setAccessibleName(QStringLiteral("关闭"));
    // The button is square and as high as the strip: 17 by 17.
    m_btnClose->setFixedSize(kTopStrip, kTopStrip);
    m_btnClose->setAutoRaise(true);
    m_btnClose->setFocusPolicy(Qt::NoFocus);
    m_btnClose->setStyleSheet(
        QStringLiteral("QToolButton { color: white; font-weight: bold; border: none; }"
                       "QToolButton:hover { background: rgb(150, 20, 18); }"));
    auto* strip = new QHBoxLayout(m_pnlTop);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch();
    strip->addWidget(m_btnClose);

    m_Swb = new WebPane(this);
    m_Swb->setObjectName(QStringLiteral("Swb"));

    auto* root = new QVBoxLayout(this);
    // The top margin is zero so the strip sits flush against the top edge.
    root->setContentsMargins(kInnerBorder, 0, kInnerBorder, kInnerBorder);
    root->setSpacing(0);
    root->addWidget(m_pnlTop);
    root->addWidget(m_Swb, 1);

    m_slide.setInterval(kSlideIntervalMs);
    connect(&m_slide, &QTimer::timeout, this, &TFrmTipInfo::SlideStep);
    connect(m_btnClose, &QToolButton::clicked, this, &TFrmTipInfo::btnCloseClick);
    // The starting size is 260 by 180; ShowTip later reuses whatever width the window has.
    resize(kTipWidth, kTipHeight);
}

TFrmTipInfo::~TFrmTipInfo() = default;

QRect TFrmTipInfo::RestingGeometry(const QRect& workArea, int width)
{
    // Example: a work area of (0, 0, 1920, 1040) and a width of 260 give left 1920 − 260 − 1 =
    // 1659 and top 1040 − 180 = 860.
    const int left = workArea.x() + workArea.width() - width - 1;
    const int top = workArea.y() + workArea.height() - kTipHeight;
    return QRect(left, top, width, kTipHeight);
}

QRect TFrmTipInfo::WorkArea() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a 1024 by 768 area at the origin is used.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TFrmTipInfo::ShowTip(const GbString& title, const GbString& body)
{
    m_dragging = false;
    // The current width is kept, so only the height and the position are fixed; a width of zero
    // falls back to kTipWidth.
    m_resting = RestingGeometry(WorkArea(), width() > 0 ? width() : kTipWidth);
    // Start below the work area, one pixel high, and grow upwards.
    const int bottom = m_resting.y() + m_resting.height();
    // With the example work area the bottom is 1040, so the window starts at y 1039 with height 1,
    // its bottom edge on the work area's bottom.
    setGeometry(m_resting.x(), bottom - 1, m_resting.width(), 1);
    ShowNotePage(title, body, m_Swb->View());
    // A screen reader announces the tip by its title and reads the message as its description;
    // the page itself (with its link) is in the tree below.
    setAccessibleName(QStringLiteral("提醒：") + FromGb(title));
    // The description is the body HTML reduced to plain text, without tags or link markup.
    setAccessibleDescription(QTextDocumentFragment::fromHtml(FromGb(body)).toPlainText());
    show();
    // Restarting the timer on a tip that is already showing slides it again from one pixel high.
    m_slide.start();
}

void TFrmTipInfo::SlideStep()
{
    const int bottom = m_resting.y() + m_resting.height();
    // Example: y 1039 becomes 1033 with height 7; after 30 ticks, about 450 ms, the top is clamped
    // to 860 and the height reaches 180.
    const int top = std::max(y() - kSlideStepPixels, m_resting.y());
    setGeometry(m_resting.x(), top, m_resting.width(), bottom - top);
    if (top <= m_resting.y())
        m_slide.stop();
}

void TFrmTipInfo::FinishSlide()
{
    // Only a running slide is finished, so a tip the user has dragged away is not pulled back into
    // place.
    if (!m_slide.isActive())
        return;
    m_slide.stop();
    setGeometry(m_resting);
}

void TFrmTipInfo::btnCloseClick()
{
    // The timer is stopped so it does not keep resizing a hidden window.
    m_slide.stop();
    hide();
    emit closed();
}

void TFrmTipInfo::paintEvent(QPaintEvent* event)
{
    // Only the left, top and right edges are drawn; the bottom stays in the plain red.
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kTipEdge);
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.drawLine(0, bottom, 0, 0);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(right, 0, right, bottom);
}

void TFrmTipInfo::mousePressEvent(QMouseEvent* event)
{
    // A press on the tip's own surface (its border) starts dragging it.
    if (event->button() == Qt::LeftButton) {
        m_slide.stop();
        m_dragging = true;
        // The offset between the press point and the frame's top-left corner is kept, so the
        // window does not jump under the cursor.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TFrmTipInfo::mouseMoveEvent(QMouseEvent* event)
{
    // The move only follows while the left button is still held after a press on the tip itself.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TFrmTipInfo::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing the left button ends the drag; any other release changes nothing.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace kx
