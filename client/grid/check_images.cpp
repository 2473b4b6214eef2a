/*
 * Paints the two tick-box pixmaps from the application style and keeps them in a function-local
 * static. The accessors build them lazily, so DrawTickCell works even before LoadCheckImages runs.
 */
#include "grid/check_images.h"

#include "grid/grid_look.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace kx {

namespace {

QPixmap PaintIndicator(bool on)
{
    QStyle* style = QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight);
    // Filled transparent so only the indicator's own pixels cover the cell background.
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, w, h);
    option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, nullptr);
    return pixmap;
}

struct CheckPictures {
    QPixmap off;
    QPixmap on;
};

CheckPictures& Pictures()
{
    static CheckPictures pictures;
    return pictures;
}

} // namespace

void LoadCheckImages()
{
    CheckPictures& p = Pictures();
    // The null checks let repeated calls keep the pictures already painted.
    if (p.off.isNull())
        p.off = PaintIndicator(false);
    if (p.on.isNull())
        p.on = PaintIndicator(true);
}

const QPixmap& CheckImageOff()
{
    LoadCheckImages();
    return Pictures().off;
}

const QPixmap& CheckImageOn()
{
    LoadCheckImages();
    return Pictures().on;
}

void DrawTickCell(QPainter& painter, const QRect& rect, bool ticked)
{
    painter.fillRect(rect, kGridBackground);
    const QPixmap& picture = ticked ? CheckImageOn() : CheckImageOff();
    // Dividing by the device pixel ratio gives the logical size; e.g. a 32×32 pixmap at ratio 2 is
    // centred as 16×16.
    const int w = static_cast<int>(picture.width() / picture.devicePixelRatio());
    const int h = static_cast<int>(picture.height() / picture.devicePixelRatio());
    // E.g. a cell from x 10 to 29 and a 16-wide box give (10+29+1-16)/2 = 12, leaving 2 pixels on
    // each side.
    const int left = (rect.left() + rect.right() + 1 - w) / 2;
    const int top = (rect.top() + rect.bottom() + 1 - h) / 2;
    painter.drawPixmap(left, top, picture);
}

} // namespace kx
