#pragma once
// CellDelegate: how every item grid (an ItemGridView over a StringGrid) paints its body cells.
// A subclass says which kind each cell is (cell_kind.h) and, for picture cells, which picture
// it shows; the look says where text sits. Every cell is filled first: in the selection colour
// when it is selected (a highlighted title always), in the grid background otherwise (tick and
// picture cells always, number cells too where the look says so). Painting only paints: row
// heights come from the grid (StringGrid::SetTitleWrap, ApplyTitleWrap). Text cut off by its
// cell shows whole in the cell's tool tip.

#include "grid/cell_kind.h"

#include <QPixmap>
#include <QStyledItemDelegate>

namespace kx {

class StringGrid;

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Look {
        int textPadding = 0; // space around the text of wrapped and plain cells
        bool plainTopAligned = false; // plain cells at the top instead of vertically centred
        bool numberShowsSelection = true; // a selected number cell in the selection colour
    };

    explicit CellDelegate(const Look& look, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const final;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Whether the cell's text shows whole in `cell` (header text in the header's font).
    bool TextFits(const StringGrid& grid, const QModelIndex& index, const QRect& cell,
        const QFont& font) const;

protected:
    virtual CellKind Kind(const StringGrid& grid, int col, int row) const = 0;
    // The picture of a picture cell; none by default.
    virtual QPixmap CellPicture(const StringGrid& grid, int col, int row) const;

    // Where the text of a wrapped or plain cell goes, and how it is drawn.
    QRect TextRect(const QRect& cell) const;
    static constexpr int kWrappedFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    static constexpr int kHighlightTop = 8; // a highlighted title sits this far down its cell
    int PlainFlags() const;

private:
    // Where a cell of the kind draws its text, and how.
    QRect KindTextRect(
        CellKind kind, const QRect& cell, const QString& text, const QFontMetrics& metrics) const;
    int KindFlags(CellKind kind) const;
    QColor Background(CellKind kind, bool selected) const;

    Look m_look;
};

} // namespace kx
