/*
 * Wraps a StringGrid in a read-only table view that follows the model's sizes. Width changes,
 * default-height changes, row insertions and row-height changes all push the grid's sizes into the
 * view. A width of 0 hides a column, and the fixed row becomes the horizontal header. View rows
 * are grid rows minus FixedRows, so calls into the grid convert through GridRow or add FixedRows
 * back. Column fitting and title-wrap growth connect to dataChanged on their first call only.
 * Current-cell changes set the grid's current row and emit SelectCell; clicks and Enter or Space
 * emit ClickCell.
 */
#include "grid/item_grid_view.h"

#include "grid/grid_look.h"
#include "grid/string_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>

#include <algorithm>

namespace kx {

namespace {

// The grid lines in the item grids' own colour.
class GridStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* data) const override
    {
        if (hint == SH_Table_GridLineColor)
            return static_cast<int>(kGridLines.rgba());
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QStyle* GridLineStyle()
{
    // One style for all views, owned by the application; the QPointer makes it rebuilt if it has
    // been destroyed.
    static QPointer<QStyle> style;
    if (!style) {
        style = new GridStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ItemGridView::ItemGridView(StringGrid* grid, QWidget* parent)
    : QTableView(parent)
    , m_grid(grid)
    , m_notice(new QLabel(viewport()))
{
    setModel(grid);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(true);
    setFont(GridFont());
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1); // the narrow number and tick columns
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFont(GridFont(true));
    // A grid without fixed rows has no header row to show.
    horizontalHeader()->setVisible(grid->FixedRows() > 0);
    // Colours through the palette and a style hint rather than a style sheet: style sheets
    // make every cell's painting go through the much slower style sheet machinery.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kGridBackground);
    colours.setColor(QPalette::Highlight, kGridSelection);
    colours.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(colours);
    setStyle(GridLineStyle());

    connect(grid, &StringGrid::ColumnWidthsChanged, this, &ItemGridView::ApplyColumnWidths);
    connect(grid, &StringGrid::DefaultRowHeightChanged, this, [this] { ApplyRowHeights(); });
    // Inserted model rows become grid rows by adding FixedRows before their heights are set.
    connect(grid, &StringGrid::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row)
            SetShownRowHeight(row + m_grid->FixedRows());
    });
    // A fixed row shows as the header, so its height becomes the header's height.
    connect(grid, &StringGrid::RowHeightChanged, this, [this](int row, int height) {
        if (row >= m_grid->FixedRows())
            SetShownRowHeight(row);
        else
            horizontalHeader()->setFixedHeight(height);
    });
    connect(this, &QTableView::pressed, this, &ItemGridView::OnPressed);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        emit ClickCell(index.column(), m_grid->GridRow(index));
    });
    // Applies the grid's current sizes now, since the signals only report later changes.
    ApplyColumnWidths();
    ApplyRowHeights();

    m_notice->setObjectName(QStringLiteral("gridNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setMargin(8);
    // Its own style sheet: a palette would give way to the style sheet of the window around it.
    m_notice->setAutoFillBackground(true);
    m_notice->setStyleSheet(
        QStringLiteral("QLabel { color: #b02020; background: %1; }").arg(kGridBackground.name()));
    connect(grid, &StringGrid::NoticeChanged, this, &ItemGridView::ShowNotice);
    ShowNotice();
}

// Resized to the viewport's width and raised on each call, so the label spans the top above the
// cells. An empty notice just hides the label.
void ItemGridView::ShowNotice()
{
    const QString& text = m_grid->Notice();
    m_notice->setText(text);
    const QString& detail = m_grid->NoticeDetail();
    // white-space:pre keeps the detail's own line breaks and spacing in the tip.
    m_notice->setToolTip(detail.isEmpty()
            ? QString()
            : QStringLiteral("<p style='white-space:pre'>%1</p>").arg(detail.toHtmlEscaped()));
    m_notice->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        m_notice->setFixedWidth(viewport()->width());
        m_notice->adjustSize();
        m_notice->move(0, 0);
        m_notice->raise();
    }
}

// The label's width follows the viewport only while a notice shows.
void ItemGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (m_notice->isVisible())
        ShowNotice();
}

void ItemGridView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    const int key = event->key();
    // Only unmodified Enter, Return or Space count as a click. Everything else, Shift+Space
    // included, keeps the table's usual key handling.
    if (current.isValid() && event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit ClickCell(current.column(), m_grid->GridRow(current));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

int ItemGridView::GridRowAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? m_grid->GridRow(index) : -1;
}

void ItemGridView::FitColumnsToText(std::initializer_list<int> cols, bool keepInView)
{
    FitColumnNumbers(std::vector<int>(cols), keepInView);
}

void ItemGridView::FitColumnNumbers(std::vector<int> cols, bool keepInView)
{
    // Only the first call connects, so later calls replace the fitted columns without stacking up
    // connections.
    const bool first = m_fitted.empty();
    m_fitted = std::move(cols);
    m_keepInView = keepInView;
    if (first) {
        connect(m_grid, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // dataChanged reports model rows, which FitColumns reads as model rows too.
                FitColumns(from.row(), to.row());
            });
        connect(
            m_grid, &QAbstractItemModel::headerDataChanged, this, [this] { FitColumns(-1, -1); });
    }
    FitColumns(-1, m_grid->rowCount() - 1);
}

int ItemGridView::TextWidthNeeded(const QString& text) const
{
    constexpr int kRoom = 8; // the cell's padding on both sides and its grid line
    return fontMetrics().horizontalAdvance(text) + kRoom;
}

void ItemGridView::FitColumns(int firstRow, int lastRow)
{
    for (const int col : m_fitted) {
        if (m_grid->ColWidth(col) == 0)
            continue; // hidden
        const QString caption = m_grid->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        // Starts from the grid's current width, so a fitted column only grows. E.g. width 60 and a
        // 40-pixel caption give max(60, 52) = 60. A 70-pixel text then needs 78, and 78 is stored.
        int needed = std::max(m_grid->ColWidth(col),
            horizontalHeader()->fontMetrics().horizontalAdvance(caption) + 12);
        for (int row = std::max(firstRow, 0); row <= lastRow && row < m_grid->rowCount(); ++row)
            needed = std::max(
                needed, TextWidthNeeded(m_grid->index(row, col).data(Qt::DisplayRole).toString()));
        m_grid->SetColWidth(col, needed);
    }
    if (m_keepInView) {
        // Counts every column plus the frame on both sides and room for a vertical scroll bar,
        // whether or not one shows.
        int total = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
        for (int col = 0; col < m_grid->ColCount(); ++col)
            total += m_grid->ColWidth(col);
        setMinimumWidth(total);
    }
}

void ItemGridView::ApplyColumnWidths()
{
    for (int col = 0; col < m_grid->ColCount(); ++col) {
        const int width = m_grid->ColWidth(col);
        // Hides, shows or resizes a column only on a real change, so unchanged columns don't fire
        // sectionResized and the row-height refresh connected to it.
        if (isColumnHidden(col) != (width == 0))
            setColumnHidden(col, width == 0);
        if (width > 0 && columnWidth(col) != width)
            setColumnWidth(col, width);
    }
}

void ItemGridView::ApplyRowHeights()
{
    if (m_grid->FixedRows() > 0)
        horizontalHeader()->setFixedHeight(m_grid->RowHeight(0));
    verticalHeader()->setDefaultSectionSize(m_grid->DefaultRowHeight());
    for (int row = m_grid->FixedRows(); row < m_grid->RowCount(); ++row)
        SetShownRowHeight(row);
}

int ItemGridView::ShownRowHeight(int row) const
{
    const int height = m_grid->RowHeight(row);
    // Without a wrap rule (col < 0), or for a row whose title doesn't wrap, the grid's own height
    // stands.
    if (m_growWrap.col < 0 || !m_grid->TitleWraps(m_growWrap, row))
        return height;
    const QString text = m_grid->IndexOf(m_growWrap.col, row).data(Qt::DisplayRole).toString();
    // Measures in the column's width less the padding on both sides, with a near-unbounded height
    // so the text is never clipped. E.g. a column of 200 with padding 4 measures in 192, and three
    // 15-pixel lines give max(height, 45 + 8).
    const QRect room(0, 0, std::max(1, columnWidth(m_growWrap.col) - 2 * m_growPadding), 1 << 20);
    const int lines = fontMetrics().boundingRect(room, Qt::TextWordWrap, text).height();
    return std::max(height, lines + 2 * m_growPadding);
}

void ItemGridView::SetShownRowHeight(int row)
{
    const int height = ShownRowHeight(row);
    // The view row is the grid row minus FixedRows, and the height is set only when it differs.
    if (height != rowHeight(row - m_grid->FixedRows()))
        setRowHeight(row - m_grid->FixedRows(), height);
}

void ItemGridView::GrowRowsToWrappedTitles(const TitleWrap& wrap, int padding)
{
    const bool first = m_growWrap.col < 0;
    m_growWrap = wrap;
    m_growPadding = padding;
    if (first) {
        // a new title, or a new width of its column, may need another number of lines
        connect(m_grid, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // dataChanged rows are model rows; adding FixedRows gives the grid row
                // SetShownRowHeight expects.
                for (int row = from.row(); row <= to.row(); ++row)
                    SetShownRowHeight(row + m_grid->FixedRows());
            });
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col) {
            // A new width of the title column can change every row's line count, so all rows are
            // recomputed.
            if (col == m_growWrap.col)
                ApplyRowHeights();
        });
    }
    ApplyRowHeights();
}

void ItemGridView::OnPressed(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int row = m_grid->GridRow(index);
    // A press reports the selection even when the current cell stays the same, e.g. on a second
    // press of the current cell.
    m_grid->SetCurrentRow(row);
    emit SelectCell(index.column(), row);
}

// Screen readers take a list's current cell for the one with the focus, whether the list is
// shown or not: a hidden view gives its current cell up, and takes it back when shown again.
void ItemGridView::hideEvent(QHideEvent* event)
{
    m_hiddenCurrent = currentIndex();
    if (m_hiddenCurrent.isValid())
        selectionModel()->clearCurrentIndex();
    QTableView::hideEvent(event);
}

void ItemGridView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Restores only if nothing became current meanwhile. A persistent index whose row was removed
    // is invalid and restores nothing.
    if (m_hiddenCurrent.isValid() && !currentIndex().isValid()) {
        // The flag makes currentChanged skip SetCurrentRow and SelectCell, so showing the view
        // again reports no new selection.
        m_restoringCurrent = true;
        selectionModel()->setCurrentIndex(m_hiddenCurrent, QItemSelectionModel::NoUpdate);
        m_restoringCurrent = false;
    }
    m_hiddenCurrent = QPersistentModelIndex();
}

void ItemGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Keyboard moves and restored cells reach here too; only real changes update the grid's
    // current row.
    if (!current.isValid() || m_restoringCurrent)
        return;
    const int row = m_grid->GridRow(current);
    m_grid->SetCurrentRow(row);
    emit SelectCell(current.column(), row);
}

} // namespace kx
