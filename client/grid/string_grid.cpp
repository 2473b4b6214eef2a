/*
 * Keeps a table of GB2312 cells as a vector of rows, with row heights and row items held in
 * parallel vectors that always have one entry per row. As a Qt table model it shows only the rows
 * below the fixed ones, so model row = grid row - fixed rows, and fixed row 0 becomes the
 * horizontal header. Every cell write goes through CellChanged or AllCellsChanged. These hold back
 * signals between BeginUpdate and EndUpdate, and they refit row heights to the registered
 * title-wrap rule. Free helpers at the end turn a load failure into the grid's notice.
 */
#include "grid/string_grid.h"

#include "service/error_text.h"
#include "service/gb_qstring.h"

#include <QSize>

#include <algorithm>

namespace kx {

namespace {
// Cell returns a reference, so out-of-range reads need a lasting empty string to point at.
const GbString kEmpty;
}

// At least one column and no negative fixed-row count; every column starts 64 wide.
StringGrid::StringGrid(int colCount, int fixedRows, QObject* parent)
    : QAbstractTableModel(parent)
    , m_colCount(std::max(colCount, 1))
    , m_fixedRows(std::max(fixedRows, 0))
    , m_colWidths(static_cast<std::size_t>(m_colCount), 64)
{
    // Starts with one item row below the fixed rows, the minimum the model keeps.
    m_rows.assign(
        static_cast<std::size_t>(m_fixedRows + 1), Row(static_cast<std::size_t>(m_colCount)));
    m_rowHeights.assign(m_rows.size(), m_defaultRowHeight);
    m_items.resize(m_rows.size());
}

StringGrid::~StringGrid() = default;

void StringGrid::SetRowCount(int rows)
{
    // With one fixed row, asking for 0 rows gives 2, so the model always has a row 0.
    rows = std::max(rows, m_fixedRows + 1);
    const int old = RowCount();
    if (rows == old)
        return;
    // Row insertions and removals are announced at once, also within an update: a view must
    // never see a row count that its model does not have.
    if (rows > old)
        beginInsertRows(QModelIndex(), old - m_fixedRows, rows - m_fixedRows - 1);
    else
        beginRemoveRows(QModelIndex(), rows - m_fixedRows, old - m_fixedRows - 1);
    m_rows.resize(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(m_colCount)));
    m_rowHeights.resize(static_cast<std::size_t>(rows), m_defaultRowHeight);
    m_items.resize(static_cast<std::size_t>(rows));
    // Keeps the current row inside the shrunk grid; it is set directly, so no CurrentRowChanged is
    // emitted.
    if (m_currentRow >= rows)
        m_currentRow = rows - 1;
    if (rows > old)
        endInsertRows();
    else
        endRemoveRows();
}

bool StringGrid::Valid(int col, int row) const
{
    return col >= 0 && col < m_colCount && row >= 0 && row < RowCount();
}

const GbString& StringGrid::Cell(int col, int row) const
{
    if (!Valid(col, row))
        return kEmpty;
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].text;
}

void StringGrid::SetCell(int col, int row, GbString text)
{
    if (!Valid(col, row))
        return;
    GbString& cell = m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].text;
    // An unchanged text emits nothing and does not refit the row height.
    if (cell == text)
        return;
    cell = std::move(text);
    CellChanged(col, row);
}

int StringGrid::Picture(int col, int row) const
{
    if (!Valid(col, row))
        return -1;
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].picture;
}

void StringGrid::SetPicture(int col, int row, int index)
{
    if (!Valid(col, row))
        return;
    int& picture = m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].picture;
    if (picture == index)
        return;
    picture = index;
    CellChanged(col, row);
}

// Pictures go back to -1. Row heights, widths, source and notice are left as they are.
void StringGrid::ClearCells()
{
    for (Row& row : m_rows)
        std::fill(row.begin(), row.end(), GridCell {});
    std::fill(m_items.begin(), m_items.end(), std::nullopt);
    AllCellsChanged();
}

void StringGrid::AllCellsChanged()
{
    // Inside an update the change is only noted; EndUpdate calls this again once the outermost
    // update ends.
    if (m_updateDepth > 0) {
        m_changedInUpdate = true;
        return;
    }
    // Row heights are refitted before views hear of the change, so new titles already have their
    // heights.
    if (m_titleWrap.col >= 0)
        ApplyTitleWrap(m_titleWrap);
    if (m_fixedRows > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_colCount - 1);
    // Covers every model row; RowCount() - m_fixedRows is at least 1, so the bottom-right index is
    // valid.
    emit dataChanged(index(0, 0), index(RowCount() - m_fixedRows - 1, m_colCount - 1));
}

// Each cell goes through SetCell and SetPicture, so outside an update every changed cell signals
// on its own; the row's item stays.
void StringGrid::ClearRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    for (int col = 0; col < m_colCount; ++col) {
        SetCell(col, row, {});
        SetPicture(col, row, -1);
    }
}

std::optional<RowItem> StringGrid::Item(int row) const
{
    if (row < m_fixedRows || row >= RowCount())
        return std::nullopt;
    return m_items[static_cast<std::size_t>(row)];
}

// Writes to fixed rows or rows out of range are dropped without notice.
void StringGrid::SetItem(int row, std::optional<RowItem> item)
{
    if (row >= m_fixedRows && row < RowCount())
        m_items[static_cast<std::size_t>(row)] = item;
}

void StringGrid::SetSource(ListSource source)
{
    if (source == m_source)
        return;
    m_source = std::move(source);
    emit SourceChanged();
}

int StringGrid::ColWidth(int col) const
{
    if (col < 0 || col >= m_colCount)
        return 0;
    return m_colWidths[static_cast<std::size_t>(col)];
}

void StringGrid::SetColWidth(int col, int width)
{
    // Compares before clamping, then stores a negative width as 0.
    if (col < 0 || col >= m_colCount || ColWidth(col) == width)
        return;
    m_colWidths[static_cast<std::size_t>(col)] = std::max(width, 0);
    emit ColumnWidthsChanged();
}

// Widths are applied from column 0 on; extra values are ignored, columns beyond the list keep
// their widths, and at most one signal is emitted.
void StringGrid::SetColWidths(std::initializer_list<int> widths)
{
    bool changed = false;
    int col = 0;
    for (int w : widths) {
        if (col >= m_colCount)
            break;
        w = std::max(w, 0);
        if (m_colWidths[static_cast<std::size_t>(col)] != w) {
            m_colWidths[static_cast<std::size_t>(col)] = w;
            changed = true;
        }
        ++col;
    }
    if (changed)
        emit ColumnWidthsChanged();
}

// Every row's height is reset to the default, including heights set one by one. The title-wrap
// rule then gives wrapped rows their height back. The signal is emitted even when the value did
// not change.
void StringGrid::SetDefaultRowHeight(int height)
{
    m_defaultRowHeight = std::max(height, 1);
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), m_defaultRowHeight);
    emit DefaultRowHeightChanged(m_defaultRowHeight);
    if (m_titleWrap.col >= 0)
        ApplyTitleWrap(m_titleWrap);
}

int StringGrid::RowHeight(int row) const
{
    if (row < 0 || row >= RowCount())
        return m_defaultRowHeight;
    return m_rowHeights[static_cast<std::size_t>(row)];
}

// The height is stored as given, with no lower bound.
void StringGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= RowCount() || RowHeight(row) == height)
        return;
    m_rowHeights[static_cast<std::size_t>(row)] = height;
    emit RowHeightChanged(row, height);
}

bool StringGrid::TitleWraps(const TitleWrap& wrap, int row) const
{
    // The length is in bytes: with bytes = 40, a title of 21 double-byte GB2312 characters (42
    // bytes) wraps.
    return row >= m_fixedRows && Cell(wrap.col, row).size() > wrap.bytes;
}

void StringGrid::FitRowToTitle(const TitleWrap& wrap, int row)
{
    if (row >= m_fixedRows)
        SetRowHeight(row, TitleWraps(wrap, row) ? wrap.height : m_defaultRowHeight);
}

void StringGrid::ApplyTitleWrap(const TitleWrap& wrap)
{
    for (int row = m_fixedRows; row < RowCount(); ++row)
        FitRowToTitle(wrap, row);
}

// Setting col to -1 stops later refits but leaves the current heights as they are.
void StringGrid::SetTitleWrap(const TitleWrap& wrap)
{
    m_titleWrap = wrap;
    if (m_titleWrap.col >= 0)
        ApplyTitleWrap(m_titleWrap);
}

void StringGrid::SetNotice(const QString& text, const QString& detail)
{
    if (text == m_notice && detail == m_noticeDetail)
        return;
    m_notice = text;
    m_noticeDetail = detail;
    emit NoticeChanged();
}

void StringGrid::SetCurrentRow(int row)
{
    // Any value out of range, including too large a row, becomes -1 (no current row).
    if (row < -1 || row >= RowCount())
        row = -1;
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit CurrentRowChanged(row);
}

void StringGrid::BeginUpdate()
{
    // Updates nest; only the outermost BeginUpdate clears the pending flag.
    if (m_updateDepth++ == 0)
        m_changedInUpdate = false;
}

void StringGrid::EndUpdate()
{
    // An EndUpdate with no open update is ignored, and inner ones only count down.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_changedInUpdate) {
        m_changedInUpdate = false;
        AllCellsChanged();
    }
}

void StringGrid::CellChanged(int col, int row)
{
    if (m_updateDepth > 0) {
        m_changedInUpdate = true;
        return;
    }
    // Only a change in the title column can change a row's height.
    if (col == m_titleWrap.col)
        FitRowToTitle(m_titleWrap, row);
    // Any fixed-row change is reported as a header change of that column, because fixed rows have
    // no model index.
    if (row < m_fixedRows) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex index = IndexOf(col, row);
    emit dataChanged(index, index);
}

QModelIndex StringGrid::IndexOf(int col, int row) const
{
    // Fixed rows and cells out of range give an invalid index.
    if (!Valid(col, row) || row < m_fixedRows)
        return {};
    return index(row - m_fixedRows, col);
}

int StringGrid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount() - m_fixedRows;
}

int StringGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_colCount;
}

QVariant StringGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    const int row = GridRow(index);
    if (!Valid(col, row))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return FromGb(Cell(col, row));
    // A cell with no text reads the name registered for its picture; otherwise, or when no name is
    // registered, it reads its text.
    case Qt::AccessibleTextRole: {
        const auto name = m_pictureNames.find(Picture(col, row));
        if (Cell(col, row).empty() && name != m_pictureNames.end())
            return name->second;
        return FromGb(Cell(col, row));
    }
    case GbTextRole: {
        const GbString& text = Cell(col, row);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }
    case PictureRole:
        return Picture(col, row);
    default:
        return {};
    }
}

QVariant StringGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header exists, and only when there is a fixed row; its texts and height
    // come from grid row 0.
    if (orientation != Qt::Horizontal || m_fixedRows == 0 || section < 0 || section >= m_colCount)
        return {};
    if (role == Qt::DisplayRole)
        return FromGb(Cell(section, 0));
    if (role == Qt::SizeHintRole)
        return QSize(ColWidth(section), RowHeight(0));
    return {};
}

Qt::ItemFlags StringGrid::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ShowLoadFailure(StringGrid& grid, const QString& what, const std::exception& error)
{
    // Only a failed request (HttpError) shows its raw text as the detail; other errors show the
    // summary alone.
    const bool request = dynamic_cast<const HttpError*>(&error) != nullptr;
    grid.SetNotice(what + QStringLiteral("：") + FailureSummary(error),
        request ? QString::fromUtf8(error.what()) : QString());
}

void ShowLoadOutcome(StringGrid& grid, const QString& what, const std::exception_ptr& failure)
{
    if (!failure) {
        grid.SetNotice(QString());
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        ShowLoadFailure(grid, what, error);
    } catch (...) {
        grid.SetNotice(what);
    }
}

} // namespace kx
