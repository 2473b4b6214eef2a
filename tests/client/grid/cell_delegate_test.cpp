// The cell painting of the item grids (CellDelegate and its channel, search and workspace
// forms): which colour each kind of cell is filled with, and that painting leaves the grid's
// rows as the grid laid them out.
#include "channels/cell_styles.h"
#include "channels/channel_cell_delegate.h"
#include "channels/channel_state.h"
#include "channels/search_cell_delegate.h"
#include "grid/check_column.h"
#include "grid/grid_look.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "service/gb_qstring.h"
#include "workspace/workspace_cell_delegate.h"
#include "workspace/workspace_grid_look.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

const GbString kLongTitle(80, 'x');

enum class GridKind { Channel, Search, Workspace };

// A grid of four item rows with a long title in item row 2, in a view with its delegate and
// rows 20 pixels high unless a title wraps.
struct Shown {
    std::unique_ptr<StringGrid> grid;
    std::unique_ptr<ItemGridView> view;

    explicit Shown(GridKind kind)
    {
        const int fixed = kind == GridKind::Channel ? 0 : 1;
        grid = std::make_unique<StringGrid>(5, fixed);
        switch (kind) {
        case GridKind::Channel:
            view = std::make_unique<ItemGridView>(grid.get());
            view->setItemDelegate(new ChannelCellDelegate(
                [](int) {
                    QPixmap picture(8, 8);
                    picture.fill(Qt::red);
                    return picture;
                },
                view.get()));
            grid->SetTitleWrap(kChannelTitleWrap);
            break;
        case GridKind::Search:
            view = std::make_unique<ItemGridView>(grid.get());
            view->setItemDelegate(new SearchCellDelegate(view.get()));
            grid->SetTitleWrap(kSearchTitleWrap);
            break;
        case GridKind::Workspace:
            view.reset(
                MakeWorkspaceGridView(grid.get(), kStockGridLook, {47, 37, 245, 80, 80}, nullptr));
            break;
        }
        grid->SetDefaultRowHeight(20);
        grid->SetColWidths({30, 30, 30, 300, 40});
        const int title = kind == GridKind::Channel ? kTitleColumn : 2;
        grid->BeginUpdate();
        grid->SetRowCount(fixed + 4);
        for (int row = fixed; row < fixed + 4; ++row)
            grid->SetCell(kNumberColumn, row, std::to_string(row));
        grid->SetCell(title, fixed + 2, kLongTitle);
        grid->SetPicture(kReadMarkColumn, fixed, 0);
        grid->EndUpdate();
        if (kind == GridKind::Workspace)
            ApplyTitleWrap(*grid, kStockGridLook);
        view->resize(500, 300);
    }

    QColor Fill(int col, int row, bool selected)
    {
        const QModelIndex index = grid->IndexOf(col, row);
        view->selectionModel()->select(
            index, selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
        const QRect cell = view->visualRect(index);
        return view->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(1, 1));
    }
};

TEST(CellDelegate, PaintingLeavesTheRowsAsTheGridLaidThemOut)
{
    for (GridKind kind : {GridKind::Channel, GridKind::Search, GridKind::Workspace}) {
        SharedChannelState().highlightRow = -1;
        Shown shown(kind);
        const int fixed = shown.grid->FixedRows();
        EXPECT_EQ(shown.view->rowHeight(1), 20) << static_cast<int>(kind);
        EXPECT_EQ(shown.view->rowHeight(2), 40) << static_cast<int>(kind) << ": the long title";
        EXPECT_EQ(shown.grid->RowHeight(fixed + 2), 40) << static_cast<int>(kind);

        QSignalSpy heights(shown.grid.get(), &StringGrid::RowHeightChanged);
        QSignalSpy cells(shown.grid.get(), &StringGrid::dataChanged);
        shown.view->grab();
        EXPECT_EQ(heights.count(), 0) << static_cast<int>(kind);
        EXPECT_EQ(cells.count(), 0) << static_cast<int>(kind);
    }
}

TEST(CellDelegate, EachKindOfCellHasItsBackground)
{
    struct Case {
        const char* what;
        GridKind kind;
        int col;
        int row; // grid row
        bool selected;
        QColor fill;
    };
    const Case cases[] = {
        {"channel title, highlighted", GridKind::Channel, kTitleColumn, 1, false, kGridSelection},
        {"channel title, selected", GridKind::Channel, kTitleColumn, 0, true, kGridSelection},
        {"channel title", GridKind::Channel, kTitleColumn, 0, false, kGridBackground},
        {"channel number, selected", GridKind::Channel, kNumberColumn, 0, true, kGridBackground},
        {"channel tick, selected", GridKind::Channel, kCheckColumn, 0, true, kGridBackground},
        {"channel read mark, selected", GridKind::Channel, kReadMarkColumn, 3, true,
            kGridBackground},
        {"search number, selected", GridKind::Search, 0, 1, true, kGridSelection},
        {"search tick, selected", GridKind::Search, kCheckColumn, 1, true, kGridBackground},
        {"search long title, selected", GridKind::Search, 2, 3, true, kGridSelection},
        {"workspace number, selected", GridKind::Workspace, 0, 1, true, kGridSelection},
        {"workspace plain cell", GridKind::Workspace, 3, 1, false, kGridBackground},
    };
    for (const Case& c : cases) {
        SharedChannelState().highlightRow = 1;
        Shown shown(c.kind);
        EXPECT_EQ(shown.Fill(c.col, c.row, c.selected), c.fill) << c.what;
    }
    SharedChannelState().highlightRow = -1;
}

// What a cell cannot show whole its tool tip shows: a long title that wraps into its
// highlighted cell has none, one cut off has one, in every kind of grid.
TEST(CellDelegate, CutTextsShowWholeInToolTips)
{
    const QString twoLines = QString(30, QChar(0x4FE1)); // two lines of 信 in 300 pixels
    const QString tooLong = QString(120, QChar(0x4FE1));
    struct Case {
        const char* what;
        GridKind kind;
        int col;
        int row; // grid row
        QString text;
        bool tip;
    };
    const Case cases[] = {
        {"highlighted title on two lines", GridKind::Channel, kTitleColumn, 2, twoLines, false},
        {"highlighted title too long", GridKind::Channel, kTitleColumn, 2, tooLong, true},
        {"search type cut", GridKind::Search, 4, 1, QStringLiteral("2026-12-31 23:59:59"), true},
        {"search short type", GridKind::Search, 4, 1, QStringLiteral("12"), false},
        {"workspace time cut", GridKind::Workspace, 4, 1, QStringLiteral("2026-12-31 23:59:59"),
            true},
    };
    for (const Case& c : cases) {
        SharedChannelState().highlightRow = c.row;
        Shown shown(c.kind);
        shown.grid->SetCell(c.col, c.row, ToGb(c.text));
        shown.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.view.get())) << c.what;
        const QRect cell = shown.view->visualRect(shown.grid->IndexOf(c.col, c.row));
        QToolTip::hideText();
        QHelpEvent help(
            QEvent::ToolTip, cell.center(), shown.view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(shown.view->viewport(), &help);
        EXPECT_EQ(QToolTip::isVisible(), c.tip) << c.what;
        if (c.tip) {
            EXPECT_TRUE(QToolTip::text().contains(c.text)) << c.what;
        }
    }
    QToolTip::hideText();
    SharedChannelState().highlightRow = -1;
}

// A reminder's plan takes the width the notice list leaves and wraps there, whole in its
// row instead of cut at the right edge.
// The reminder list's plan column.
constexpr int kPlanColumn = 5;

TEST(CellDelegate, APlanWrapsInTheWidthTheNoticeListLeaves)
{
    StringGrid grid(6, 1);
    std::unique_ptr<ItemGridView> view(
        MakeWorkspaceGridView(&grid, kNoticeGridLook, {47, 37, 340, 80, 160, 101}, nullptr));
    const QString plan
        = QStringLiteral("2026/12/13 19:36:00至2026/12/20期间,每1天以弹出和短信方式进行提醒");
    grid.BeginUpdate();
    grid.SetRowCount(2);
    grid.SetCell(kPlanColumn, 1, ToGb(plan));
    grid.EndUpdate();
    view->resize(1016, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    const QRect cell = view->visualRect(grid.IndexOf(kPlanColumn, 1));
    EXPECT_GT(cell.width(), 101);
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_FALSE(QToolTip::isVisible()) << "the plan shows whole";
}

// Date and time columns grow to their longest text, header included, in whatever format the
// desktop gives; hidden columns stay hidden and no column gets narrower than the grid says.
// The columns of the fitted grid: a time, and a last column whose text changes.
constexpr int kTimeColumn = 3;
constexpr int kLastColumn = 4;

TEST(ItemGridView, FittedColumnsHoldTheirLongestText)
{
    StringGrid grid(5, 1);
    ItemGridView view(&grid);
    grid.SetColWidths({30, 0, 200, 40, 60});
    view.FitColumnsToText({1, 3, 4});
    grid.BeginUpdate();
    grid.SetRowCount(4);
    for (int col = 0; col < 5; ++col)
        grid.SetCell(col, 0, Utf8ToGb("计划完成时间"));
    const char* const times[] = {"2026-12-31 23:59:59", "12/31/2026 11:59:59 PM", "2026-1-1"};
    for (int row = 1; row < 4; ++row) {
        grid.SetCell(kTimeColumn, row, Utf8ToGb(times[row - 1]));
        grid.SetCell(kLastColumn, row, Utf8ToGb("1"));
    }
    grid.EndUpdate();
    grid.SetCell(kLastColumn, 2, Utf8ToGb("2026年12月31日 星期四 23:59")); // one cell changed later
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isColumnHidden(1));
    EXPECT_EQ(view.columnWidth(2), 200);
    EXPECT_EQ(view.minimumWidth(), 0) << "room for all columns only when asked";
    for (const int col : {3, 4}) {
        const QString caption = grid.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_LE(view.horizontalHeader()->fontMetrics().horizontalAdvance(caption),
            view.columnWidth(col) - 8)
            << col;
        for (int row = 1; row < 4; ++row) {
            const QString text = grid.IndexOf(col, row).data().toString();
            EXPECT_LE(view.fontMetrics().horizontalAdvance(text), view.columnWidth(col) - 4)
                << text.toStdString();
        }
    }
    // Asked to keep its columns in view, the view claims their width.
    view.FitColumnsToText({3, 4}, true);
    EXPECT_GE(view.minimumWidth(), 30 + 200 + view.columnWidth(3) + view.columnWidth(4));
}

// What a screen reader reads of a channel grid (through Qt's table interface), and the keys
// that open the current item as a click does.
TEST(ItemGridView, ReadsAsATableAndOpensTheCurrentItemByKey)
{
    Shown shown(GridKind::Channel);
    shown.grid->SetPictureName(0, QStringLiteral("未读"));
    shown.grid->SetCell(kTitleColumn, 1, "abc");
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(shown.view.get());
    ASSERT_TRUE(table && table->tableInterface());
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->tableInterface()->rowCount(), 4);
    const auto cellName = [&](int row, int col) {
        QAccessibleInterface* cell = table->tableInterface()->cellAt(row, col);
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    EXPECT_EQ(cellName(0, kReadMarkColumn), QStringLiteral("未读")); // picture only
    EXPECT_EQ(cellName(1, kReadMarkColumn), QString()); // no picture, no text
    EXPECT_EQ(cellName(1, kTitleColumn), QStringLiteral("abc"));
    EXPECT_EQ(cellName(2, kNumberColumn), QStringLiteral("2"));

    shown.view->show();
    shown.view->setCurrentIndex(shown.grid->IndexOf(kTitleColumn, 1));
    QSignalSpy clicks(shown.view.get(), &ItemGridView::ClickCell);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(shown.view.get(), key);
    ASSERT_EQ(clicks.size(), 3);
    for (const QList<QVariant>& click : clicks)
        EXPECT_EQ(click, (QList<QVariant> {kTitleColumn, 1}));
    QTest::keyClick(shown.view.get(), Qt::Key_Down); // moves, opens nothing
    EXPECT_EQ(clicks.size(), 3);
    EXPECT_EQ(shown.grid->GridRow(shown.view->currentIndex()), 2);
}

// Screen readers take a list's current cell for the focused one: a hidden list has none, and
// gets its cell back, without a new selection, when shown again.
TEST(ItemGridView, OnlyAShownListHasAFocusedCell)
{
    Shown shown(GridKind::Channel);
    shown.view->show();
    shown.view->setCurrentIndex(shown.grid->IndexOf(kTitleColumn, 1));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(shown.view.get());
    const auto focused
        = [&] { return table->tableInterface()->cellAt(1, kTitleColumn)->state().focused; };
    EXPECT_TRUE(focused());

    QSignalSpy selects(shown.view.get(), &ItemGridView::SelectCell);
    shown.view->hide();
    EXPECT_FALSE(focused());
    EXPECT_EQ(shown.grid->CurrentRow(), 1);
    shown.view->show();
    EXPECT_TRUE(focused());
    EXPECT_EQ(shown.grid->GridRow(shown.view->currentIndex()), 1);
    EXPECT_EQ(selects.size(), 0);
}

} // namespace
} // namespace kx
