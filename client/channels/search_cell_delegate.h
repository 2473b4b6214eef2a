#pragma once
// AdGridDrawCell: how the search grid paints its result cells. Titles longer than 36 bytes
// (18 Chinese characters) wrap from the top in a row 40 pixels high; the tick column shows
// the tick pictures; other cells one line, vertically centred, the row number centred.

#include <QStyledItemDelegate>

namespace kx {

class SearchCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace kx
