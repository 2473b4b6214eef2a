#include "channels/channel_cell_delegate.h"

#include "channels/cell_styles.h"
#include "channels/channel_lists.h"
#include "channels/channel_state.h"
#include "grid/check_column.h"
#include "grid/check_images.h"
#include "grid/grid_look.h"
#include "grid/string_grid.h"

#include <QPainter>

namespace kx {

ChannelCellDelegate::ChannelCellDelegate(Pictures pictures, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_pictures(std::move(pictures))
{
}

void ChannelCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    auto* grid = qobject_cast<StringGrid*>(const_cast<QAbstractItemModel*>(index.model()));
    if (!grid)
        return;
    const int col = index.column();
    const int row = grid->GridRow(index);
    const QRect rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QColor brush = (option.state & QStyle::State_Selected) ? kGridSelection : kGridBackground;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(Qt::black);

    switch (ChannelCellStyle(*grid, col, row, SharedChannelState().highlightRow)) {
    case CellStyle::Highlighted:
        painter->fillRect(rect, kGridSelection);
        painter->drawText(rect.adjusted(2, 8, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        break;
    case CellStyle::Wrapped:
        painter->fillRect(rect, brush);
        grid->SetRowHeight(row, 40);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        break;
    case CellStyle::Tick:
        DrawTickCell(*painter, rect, IsTicked(*grid, row));
        break;
    case CellStyle::Number:
        painter->fillRect(rect, kGridBackground);
        painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
        break;
    case CellStyle::Picture: {
        painter->fillRect(rect, kGridBackground);
        const int picture = grid->Picture(col, row);
        if (picture >= 0 && m_pictures) {
            const QPixmap pixmap = m_pictures(picture);
            if (!pixmap.isNull()) {
                const QSize size = pixmap.deviceIndependentSize().toSize();
                painter->drawPixmap(rect.left() + (rect.width() - size.width()) / 2,
                                    rect.top() + (rect.height() - size.height()) / 2, pixmap);
            }
        }
        break;
    }
    case CellStyle::Plain:
        painter->fillRect(rect, brush);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        break;
    }
    painter->restore();
}

} // namespace kx
