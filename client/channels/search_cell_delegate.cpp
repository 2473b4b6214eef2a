#include "channels/search_cell_delegate.h"

#include "channels/cell_styles.h"
#include "grid/check_column.h"
#include "grid/check_images.h"
#include "grid/grid_look.h"
#include "grid/string_grid.h"

#include <QPainter>

namespace kx {

void SearchCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    auto* grid = qobject_cast<StringGrid*>(const_cast<QAbstractItemModel*>(index.model()));
    if (!grid)
        return;
    const int col = index.column();
    const int row = grid->GridRow(index);
    const QRect rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setFont(option.font);
    painter->setPen(Qt::black);
    painter->fillRect(rect, (option.state & QStyle::State_Selected) ? kGridSelection
                                                                   : kGridBackground);
    switch (SearchCellStyle(*grid, col, row)) {
    case CellStyle::Wrapped:
        grid->SetRowHeight(row, 40);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        break;
    case CellStyle::Tick:
        DrawTickCell(*painter, rect, IsTicked(*grid, row));
        break;
    case CellStyle::Number:
        painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
        break;
    default:
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        break;
    }
    painter->restore();
}

} // namespace kx
