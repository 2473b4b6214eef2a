/*
 * Paints item grid cells by kind and decides their tool tips. paint fills the colour Background
 * picks, then draws a tick box, a centred picture, or text placed by KindTextRect and drawn with
 * KindFlags. TextFits measures with those same two helpers, so a tool tip shows exactly when the
 * drawn text would be cut off. Kind and CellPicture come from the subclass and take grid rows, not
 * model rows.
 */
#include "grid/cell_delegate.h"

#include "grid/check_column.h"
#include "grid/check_images.h"
#include "grid/grid_look.h"
#include "grid/string_grid.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace kx {

namespace {

// Centres by the picture's device-independent size, so a high-DPI pixmap is placed by its logical
// size; e.g. a 16×16 picture in a 40×20 cell at (0,0) lands at (12, 2). A null picture draws
// nothing, leaving only the background.
void DrawCentred(QPainter& painter, const QRect& rect, const QPixmap& picture)
{
    if (picture.isNull())
        return;
    const QSize size = picture.deviceIndependentSize().toSize();
    painter.drawPixmap(rect.left() + (rect.width() - size.width()) / 2,
        rect.top() + (rect.height() - size.height()) / 2, picture);
}

} // namespace

CellDelegate::CellDelegate(const Look& look, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_look(look)
{
}

QPixmap CellDelegate::CellPicture(const StringGrid&, int, int) const { return {}; }

// Shrinks the cell by the padding on every side; e.g. padding 3 turns a 100×20 cell at (0,0) into
// a 94×14 rect at (3,3).
QRect CellDelegate::TextRect(const QRect& cell) const
{
    const int pad = m_look.textPadding;
    return cell.adjusted(pad, pad, -pad, -pad);
}

int CellDelegate::PlainFlags() const
{
    return Qt::AlignLeft | (m_look.plainTopAligned ? Qt::AlignTop : Qt::AlignVCenter)
        | Qt::TextSingleLine;
}

// A highlighted cell always gets the selection colour, and tick and picture cells never do. A
// number cell follows the selection only when the look allows it, as every other kind always does.
QColor CellDelegate::Background(CellKind kind, bool selected) const
{
    switch (kind) {
    case CellKind::Highlighted:
        return kGridSelection;
    case CellKind::Tick:
    case CellKind::Picture:
        return kGridBackground;
    case CellKind::Number:
        if (!m_look.numberShowsSelection)
            return kGridBackground;
        break;
    default:
        break;
    }
    return selected ? kGridSelection : kGridBackground;
}

void CellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only a StringGrid model is painted; any other model leaves the cell unpainted.
    const auto* grid = qobject_cast<const StringGrid*>(index.model());
    if (!grid)
        return;
    const int col = index.column();
    const int row = grid->GridRow(index);
    const CellKind kind = Kind(*grid, col, row);
    const QRect rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    // save/restore keeps the font and pen set here from reaching the next cell painted with the
    // same painter.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(Qt::black);
    painter->fillRect(rect, Background(kind, option.state & QStyle::State_Selected));
    switch (kind) {
    case CellKind::Tick:
        DrawTickCell(*painter, rect, IsTicked(*grid, row));
        break;
    case CellKind::Picture:
        DrawCentred(*painter, rect, CellPicture(*grid, col, row));
        break;
    default:
        painter->drawText(
            KindTextRect(kind, rect, text, painter->fontMetrics()), KindFlags(kind), text);
        break;
    }
    painter->restore();
}

QRect CellDelegate::KindTextRect(
    CellKind kind, const QRect& cell, const QString& text, const QFontMetrics& metrics) const
{
    switch (kind) {
    case CellKind::Header:
    case CellKind::Number:
        return cell;
    case CellKind::Highlighted: {
        // Lower than other titles, as far as its lines leave room.
        const QRect room = cell.adjusted(2, 0, 0, 0);
        const int lines = metrics.boundingRect(room, kWrappedFlags, text).height();
        // Drops the text by the cell's spare height, capped at kHighlightTop. E.g. a 30-pixel cell
        // with 15 pixels of lines drops it 8, and with 26 pixels of lines only 4. Lines taller
        // than the cell don't drop it at all.
        return room.adjusted(0, std::clamp(cell.height() - lines, 0, kHighlightTop), 0, 0);
    }
    case CellKind::Wrapped: {
        // Into the padding above when the lines need it.
        const QRect room = TextRect(cell);
        const int lines = metrics.boundingRect(room, kWrappedFlags, text).height();
        // The top may rise into the top padding but not above the cell. E.g. cell top 0, height
        // 40, padding 5 and 36 pixels of lines: clamp(4, 0, 5) puts the text at 4, with a height
        // of 36.
        const int top = std::clamp(cell.height() - lines, 0, room.top() - cell.top());
        return QRect(
            room.left(), cell.top() + top, room.width(), cell.bottom() + 1 - cell.top() - top);
    }
    default:
        return TextRect(cell);
    }
}

int CellDelegate::KindFlags(CellKind kind) const
{
    switch (kind) {
    case CellKind::Header:
    case CellKind::Number:
        return Qt::AlignCenter | Qt::TextSingleLine;
    case CellKind::Highlighted:
    case CellKind::Wrapped:
        return kWrappedFlags;
    default:
        return PlainFlags();
    }
}

bool CellDelegate::TextFits(
    const StringGrid& grid, const QModelIndex& index, const QRect& cell, const QFont& font) const
{
    const CellKind kind = Kind(grid, index.column(), grid.GridRow(index));
    // Tick and picture cells show no text, so they never need a tool tip.
    if (kind == CellKind::Tick || kind == CellKind::Picture)
        return true;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return true;
    const QFontMetrics metrics(font);
    const QRect room = KindTextRect(kind, cell, text, metrics);
    const int flags = KindFlags(kind);
    if (flags & Qt::TextWordWrap) {
        // The lines' ink (the last one without its leading) within what the cell shows below
        // the text's top, and no word wider than the room.
        const QRect box = metrics.boundingRect(room, flags, text);
        // Counts lines by rounding the box height to whole line steps. E.g. spacing 16, font
        // height 14 and a 48-pixel box give (48+8)/16 = 3 lines. The ink is then 2·16+14 = 46, and
        // the text fits when 46 pixels show below its top.
        const int step = std::max(1, metrics.lineSpacing());
        const int lines = std::max(1, (box.height() + step / 2) / step);
        const int ink = (lines - 1) * step + metrics.height();
        return ink <= cell.bottom() + 1 - room.top() && box.width() <= room.width();
    }
    // Single-line text fits by width alone; text with a newline never fits, since one line can't
    // show it.
    return metrics.horizontalAdvance(text) <= room.width() && !text.contains(QLatin1Char('\n'));
}

bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* grid = qobject_cast<const StringGrid*>(index.model());
    // Anything other than a tool tip on a valid StringGrid cell goes to the base class unchanged.
    if (!event || event->type() != QEvent::ToolTip || !grid || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Returning true after hiding keeps the base delegate from showing its own tip for text that
    // already shows whole.
    if (TextFits(*grid, index, option.rect, option.font)) {
        QToolTip::hideText();
        return true;
    }
    // Escaped so the text shows literally in the rich-text tip. CRLF is replaced before LF so no
    // stray carriage return is left before a break.
    QString shown = index.data(Qt::DisplayRole).toString().toHtmlEscaped();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
        .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // Tied to the cell's rect, so the tip goes away once the pointer leaves that cell.
    QToolTip::showText(event->globalPos(), QStringLiteral("<p>") + shown + QStringLiteral("</p>"),
        view, option.rect);
    return true;
}

} // namespace kx
