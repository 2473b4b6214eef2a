#pragma once
// The cells of an item grid: a table of GB2312 texts (and, for a few cells, a picture index)
// with fixed header rows at the top, column widths and row heights, and the grid's current
// row. Each item row holds the item it shows (RowItem), and the grid the list its rows came
// from (ListSource): the fills set them, and clicks, ticks and pages read them. The lists and
// actions read and write cells by row and by the named columns of their list (CollectColumn,
// ChannelColumn, ...); the views show this model.
//
// As a Qt model it exposes only the rows below the fixed ones; the fixed row's texts are the
// horizontal header. A grid always has at least one row below its fixed rows.

#include "grid/row_item.h"
#include "text/gb_text.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

namespace kx {

// How long titles make rows taller: an item row whose text in column `col` is longer than
// `bytes` GB2312 bytes is `height` pixels high, every other item row the default height.
struct TitleWrap {
    int col = -1; // -1: no rule, rows keep the heights they are given
    std::size_t bytes = 0;
    int height = 0;
};

// The number of a list's named column.
template <typename Column>
requires std::is_enum_v<Column>
constexpr int ColumnOf(Column col) { return static_cast<int>(col); }

class StringGrid : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        GbTextRole = Qt::UserRole + 1, // QByteArray: the cell's GB2312 bytes
        PictureRole, // int: picture index, -1 for none
    };
    static constexpr int kDefaultRowHeight = 40;

    StringGrid(int colCount, int fixedRows, QObject* parent = nullptr);
    ~StringGrid() override;

    int ColCount() const { return m_colCount; }
    int FixedRows() const { return m_fixedRows; }

    // Rows including the fixed ones. Setting fewer than FixedRows() + 1 sets that many.
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    void SetRowCount(int rows);

    // Out-of-range cells read as empty and ignore writes.
    const GbString& Cell(int col, int row) const;
    void SetCell(int col, int row, GbString text);
    int Picture(int col, int row) const;
    void SetPicture(int col, int row, int index);
    // The same by a list's named column (an enum whose values are the column numbers).
    template <typename Column>
    requires std::is_enum_v<Column>
    const GbString& Cell(Column col, int row) const { return Cell(static_cast<int>(col), row); }
    template <typename Column>
    requires std::is_enum_v<Column>
    void SetCell(Column col, int row, GbString text)
    {
        SetCell(static_cast<int>(col), row, std::move(text));
    }
    template <typename Column>
    requires std::is_enum_v<Column>
    int Picture(Column col, int row) const { return Picture(static_cast<int>(col), row); }
    template <typename Column>
    requires std::is_enum_v<Column>
    void SetPicture(Column col, int row, int index)
    {
        SetPicture(static_cast<int>(col), row, index);
    }
    // What assistive technology reads for a cell that shows picture `index` and no text
    // (Qt::AccessibleTextRole); cells with text read their text.
    void SetPictureName(int index, const QString& name) { m_pictureNames[index] = name; }
    // Empties every cell (texts and pictures), the fixed rows included, and takes every row's
    // item away; the row count stays.
    void ClearCells();
    // Empties the cells of one row.
    void ClearRow(int row);

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    void SetColWidths(std::initializer_list<int> widths);

    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);

    // True when item row `row` (below the fixed rows) has a title that `wrap` makes wrap.
    bool TitleWraps(const TitleWrap& wrap, int row) const;
    // Gives every item row its height by `wrap`, once.
    void ApplyTitleWrap(const TitleWrap& wrap);
    // Makes `wrap` the grid's own rule: applied at once, and again whenever a title changes
    // and at the end of every update, so that the rows of a fill are as high as their titles
    // need before they are shown.
    void SetTitleWrap(const TitleWrap& wrap);

    // The item row `row` shows: none for fixed rows, rows out of range, and rows a fill left
    // without one. New rows have none.
    std::optional<RowItem> Item(int row) const;
    // The item of the row a view index is in.
    std::optional<RowItem> ItemAt(const QModelIndex& index) const { return Item(GridRow(index)); }
    void SetItem(int row, std::optional<RowItem> item);

    // The list the rows show; a change emits SourceChanged.
    const ListSource& Source() const { return m_source; }
    void SetSource(ListSource source);

    // The grid's current row (-1 when none).
    int CurrentRow() const { return m_currentRow; }
    void SetCurrentRow(int row);

    // A line the view shows over the list instead of rows, such as why the list could not be
    // loaded; empty: none. Its detail (such as the technical reason) shows on demand. The
    // cells are left as they are.
    const QString& Notice() const { return m_notice; }
    const QString& NoticeDetail() const { return m_noticeDetail; }
    void SetNotice(const QString& text, const QString& detail = QString());

    // Between BeginUpdate and the matching EndUpdate no cell change is signalled one by one;
    // EndUpdate reports them as one change of every cell. Use around whole-list fills.
    void BeginUpdate();
    void EndUpdate();

    // Grid row of a model index and back.
    int GridRow(const QModelIndex& index) const { return index.row() + m_fixedRows; }
    QModelIndex IndexOf(int col, int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void ColumnWidthsChanged();
    void RowHeightChanged(int row, int height);
    void DefaultRowHeightChanged(int height);
    void CurrentRowChanged(int row);
    void NoticeChanged();
    void SourceChanged();

private:
    std::map<int, QString> m_pictureNames;
    struct GridCell {
        GbString text;
        int picture = -1;
    };
    using Row = std::vector<GridCell>;

    bool Valid(int col, int row) const;
    void FitRowToTitle(const TitleWrap& wrap, int row);
    void CellChanged(int col, int row);
    void AllCellsChanged();

    int m_colCount;
    int m_fixedRows;
    std::vector<Row> m_rows;
    std::vector<std::optional<RowItem>> m_items; // one per row, fixed rows included
    ListSource m_source;
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    int m_defaultRowHeight = kDefaultRowHeight;
    int m_currentRow = -1;
    QString m_notice;
    QString m_noticeDetail;
    TitleWrap m_titleWrap;
    int m_updateDepth = 0;
    bool m_changedInUpdate = false;
};

// Sets the notice of a grid whose list could not be loaded: `what` (such as "列表加载失败"),
// then the plain words for `error`; a failed request's technical text is the detail.
void ShowLoadFailure(StringGrid& grid, const QString& what, const std::exception& error);
// The same for a load that may have worked: a null `failure` takes the notice away.
void ShowLoadOutcome(StringGrid& grid, const QString& what, const std::exception_ptr& failure);

} // namespace kx
