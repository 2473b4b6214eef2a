#pragma once
// DrawChannelCell: how the four channel grids paint their cells.
//  - the title of the row last selected in any channel grid (highlightRow): the selection
//    colour, one line at (left + 2, top + 8);
//  - a title longer than 46 bytes (23 Chinese characters): word-wrapped from the top, in a
//    row 40 pixels high;
//  - the tick column: the tick picture centred on the grid's background;
//  - the row number: centred; the read mark: the grid picture of the cell;
//  - anything else: one line, vertically centred, from the left edge.

#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

namespace kx {

class ChannelCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using Pictures = std::function<QPixmap(int index)>;

    explicit ChannelCellDelegate(Pictures pictures, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    Pictures m_pictures;
};

} // namespace kx
