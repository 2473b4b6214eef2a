#include "grid/cell_delegate.h"

#include "grid/check_column.h"
#include "grid/check_images.h"
#include "grid/grid_look.h"
#include "grid/string_grid.h"

#include <QPainter>

namespace kx {

namespace {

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

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const auto* grid = qobject_cast<const StringGrid*>(index.model());
    if (!grid)
        return;
    const int col = index.column();
    const int row = grid->GridRow(index);
    const CellKind kind = Kind(*grid, col, row);
    const QRect rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setFont(option.font);
    painter->setPen(Qt::black);
    painter->fillRect(rect, Background(kind, option.state & QStyle::State_Selected));
    switch (kind) {
    case CellKind::Header:
    case CellKind::Number:
        painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
        break;
    case CellKind::Tick:
        DrawTickCell(*painter, rect, IsTicked(*grid, row));
        break;
    case CellKind::Wrapped:
        painter->drawText(TextRect(rect), kWrappedFlags, text);
        break;
    case CellKind::Highlighted:
        painter->drawText(rect.adjusted(2, 8, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        break;
    case CellKind::Picture:
        DrawCentred(*painter, rect, CellPicture(*grid, col, row));
        break;
    case CellKind::Plain:
        painter->drawText(TextRect(rect), PlainFlags(), text);
        break;
    }
    painter->restore();
}

} // namespace kx
